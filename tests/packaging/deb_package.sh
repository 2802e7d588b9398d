#!/usr/bin/env bash
# Builds the packages with tools/package.sh (lintian must report nothing, down to
# the pedantic tags), twice at once in two directories from one copy of the source, and
# requires the same bytes; checks the programs' hardening; installs both .debs
# with dpkg -i (as root; a developer who is not root gets dpkg -x into a
# temporary root, which CI does not accept), checks them as installed, purges
# them; then the same checks on the unpacked .tar.gz.
source "$(dirname "$0")/../lib/helpers.sh"
source_dir=${1:?source directory} pkg_build=${2:?package build directory} version=${3:?version}
games=${4:?games} tools=${5:?tools}
manual_source=$source_dir/data/quill-manual.txt
source "$(dirname "$0")/installed_checks.sh"
make_work deb
# Debian's games policy: the games' data below /usr/share/games.
data_dir=share/games/quillriddle

# One copy of the source (what git tracks or would track), so that both builds see
# the same files. Its place is fixed so that a later run builds only what changed:
# a file whose bytes changed since then is copied afresh, taking a new time, and
# the others keep theirs. Both builds date everything at the commit.
snapshot=$pkg_build/snapshot copy=$pkg_build/source
rm -rf "$snapshot"
mkdir -p "$snapshot" "$copy"
(cd "$source_dir" && git ls-files -z -co --exclude-standard |
    while IFS= read -r -d '' f; do [ -e "$f" ] && printf '%s\0' "$f"; done |
    tar --null -T - -cf -) | tar -xf - -C "$snapshot"
# In one process: a command per file takes minutes on a loaded machine.
python3 - "$snapshot" "$copy" <<'PY'
import shutil, sys
from pathlib import Path
snapshot, copy = Path(sys.argv[1]), Path(sys.argv[2])
for f in snapshot.rglob("*"):
    if not f.is_file() or f.is_symlink():
        continue
    to = copy / f.relative_to(snapshot)
    if not to.is_file() or to.read_bytes() != f.read_bytes():
        to.parent.mkdir(parents=True, exist_ok=True)
        to.unlink(missing_ok=True)
        shutil.copy(f, to)  # its bytes and mode, and a new time
for f in copy.rglob("*"):
    if (f.is_file() or f.is_symlink()) and not (snapshot / f.relative_to(copy)).is_file():
        f.unlink()
PY
SOURCE_DATE_EPOCH=$(git -C "$source_dir" log -1 --format=%ct)
export SOURCE_DATE_EPOCH

# The two builds at once: each waits on its own steps (lintian, archives) while the
# other compiles.
"$copy/tools/package.sh" "$pkg_build/first" >"$work/packages" &
first=$!
"$copy/tools/package.sh" --no-lintian "$pkg_build/second" >"$work/again" &
second=$!
wait "$first" || fail "the first package build failed"
wait "$second" || fail "the second package build failed"
[ "$(wc -l <"$work/packages")" = 3 ] || fail "expected two .debs and a .tar.gz: $(cat "$work/packages")"
while read -r built; do
    cmp "$built" "$pkg_build/second/packages/$(basename "$built")" ||
        fail "$(basename "$built") differs between two builds of the same source"
done <"$work/packages"
debs=$(grep '\.deb$' "$work/packages") tgz=$(grep '\.tar\.gz$' "$work/packages")
echo "two builds gave the same bytes"

# What the packages hold, as files: the manual pages are checked from here.
for deb in $debs; do
    dpkg -x "$deb" "$work/root"
    depends=$(dpkg-deb -f "$deb" Depends)
    for lib in libc6 libstdc++6; do
        [[ "$depends" == *"$lib "* ]] || fail "$(basename "$deb"): Depends lacks $lib: $depends"
    done
done
# Built as Debian builds: PIE, stack protector, fortified functions, full RELRO
# with BIND_NOW. Control-flow protection is not among the flags dpkg-buildflags
# gives here, so it is not asked for.
for program in "$work"/root/usr/games/* "$work"/root/usr/bin/*; do
    hardening-check --nocfprotection --quiet "$program" || fail "$program is not hardened"
    ! readelf -SW "$program" | grep -qF ' .comment ' || fail "$program keeps its .comment section"
done

packages=$(for deb in $debs; do dpkg-deb -f "$deb" Package; done | tr "\n" " ")
if [ "$(id -u)" = 0 ]; then
    # Other worktrees may run this test at the same moment: one at a time.
    exec 9>/tmp/quillriddle-dpkg-test.lock
    flock 9
    at_exit "dpkg -P $packages >/dev/null 2>&1"
    dpkg -i $debs >/dev/null
    for package in $packages; do
        [ "$(dpkg-query -W -f '${Status}' "$package")" = "install ok installed" ] || fail "dpkg did not install $package"
    done
    check_installed /usr games "$data_dir" "$version" "$games" "$tools" "$work/root/usr"
    dpkg -P $packages >/dev/null
    for name in $games; do [ ! -e "/usr/games/$name" ] || fail "/usr/games/$name left after removal"; done
    for name in $tools; do [ ! -e "/usr/bin/$name" ] || fail "/usr/bin/$name left after removal"; done
    [ ! -e "/usr/$data_dir" ] || fail "/usr/$data_dir left after removal"
    flock -u 9
    echo "installed with dpkg -i, checked, removed"
elif in_ci; then
    fail "CI must install the packages with dpkg -i: run as root"
else
    check_installed "$work/root/usr" games "$data_dir" "$version" "$games" "$tools"
    echo "not root: unpacked with dpkg -x and checked"
fi

# The tarball names the version and the machine, and unpacks into that name.
mkdir "$work/tgz"
tar -xzf "$tgz" -C "$work/tgz"
name=$(basename "$tgz" .tar.gz)
[ "$name" = "quillriddle-$version-$(dpkg-architecture -qDEB_HOST_MULTIARCH)" ] || fail "the tarball is named $name"
check_installed "$work/tgz/$name" games "$data_dir" "$version" "$games" "$tools"
echo "the .tar.gz unpacked and checked"
