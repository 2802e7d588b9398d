#!/usr/bin/env bash
# Builds the packages with tools/package.sh (lintian must find no error), installs
# the .deb with dpkg -i (as root; a developer who is not root gets dpkg -x into a
# temporary root, which CI does not accept), checks it as installed, removes it;
# then the same checks on the unpacked .tar.gz.
source "$(dirname "$0")/../lib/helpers.sh"
source_dir=${1:?source directory} pkg_build=${2:?package build directory} version=${3:?version}
games=${4:?games} tools=${5:?tools}
manual_source=$source_dir/data/quill-manual.txt
source "$(dirname "$0")/installed_checks.sh"
make_work deb

"$source_dir/tools/package.sh" "$pkg_build" >"$work/packages"
deb=$(grep '\.deb$' "$work/packages") tgz=$(grep '\.tar\.gz$' "$work/packages")

# What the package holds, as files: its manual pages are checked from here.
dpkg -x "$deb" "$work/root"
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libc6 libstdc++6; do
    [[ "$depends" == *"$lib "* ]] || fail "Depends lacks $lib: $depends"
done

if [ "$(id -u)" = 0 ]; then
    # Other worktrees may run this test at the same moment: one at a time.
    exec 9>/tmp/quillriddle-dpkg-test.lock
    flock 9
    at_exit 'dpkg -P quillriddle >/dev/null 2>&1'
    dpkg -i "$deb" >/dev/null
    [ "$(dpkg-query -W -f '${Status}' quillriddle)" = "install ok installed" ] || fail "dpkg did not install it"
    check_installed /usr games "$version" "$games" "$tools" "$work/root/usr"
    dpkg -P quillriddle >/dev/null
    for name in $games; do [ ! -e "/usr/games/$name" ] || fail "/usr/games/$name left after removal"; done
    [ ! -e /usr/share/quillriddle ] || fail "/usr/share/quillriddle left after removal"
    flock -u 9
    echo "installed with dpkg -i, checked, removed"
elif in_ci; then
    fail "CI must install the package with dpkg -i: run as root"
else
    check_installed "$work/root/usr" games "$version" "$games" "$tools"
    echo "not root: unpacked with dpkg -x and checked"
fi

mkdir "$work/tgz"
tar -xzf "$tgz" -C "$work/tgz"
check_installed "$work/tgz/quillriddle-$version-Linux" games "$version" "$games" "$tools"
echo "the .tar.gz unpacked and checked"
