#!/usr/bin/env bash
# Builds the packages with tools/package.sh (dpkg-buildpackage over debian/; lintian
# must report nothing on the source and binary packages, down to the pedantic and
# experimental tags) twice, in two places (the second with a space in its path),
# from one copy of the source, and requires the same bytes. Then the build log
# under blhc, the programs under hardening-check, the AppStream metadata under
# appstreamcli; the autopkgtests of debian/tests against the built packages
# (autopkgtest's null runner installs them, as root; a developer who is not root
# gets dpkg -x into a temporary root, which CI does not accept), the installed
# packages checked and purged; then the same checks on the unpacked .tar.gz.
source "$(dirname "$0")/../lib/helpers.sh"
source_dir=${1:?source directory} pkg_build=${2:?package build directory} version=${3:?version}
games=${4:?games} tools=${5:?tools}
manual_source=$source_dir/data/quill-manual.txt
source "$(dirname "$0")/installed_checks.sh"
require_tool dpkg-buildpackage dh lintian blhc hardening-check appstreamcli autopkgtest
make_work deb
# Debian's games policy: the games' data below /usr/share/games.
data_dir=share/games/quillriddle

# One copy of the source (what git tracks or would track), so that both builds see
# the same files. Its place is fixed so that a later run builds only what changed:
# a file whose bytes changed since then is copied afresh, taking a new time, and
# the others keep theirs.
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

# The package build runs none of the tests again: this suite has run them.
export DEB_BUILD_OPTIONS="parallel=$(nproc) nocheck"
first=$pkg_build/first second="$pkg_build/second place"
# The first build starts afresh, so that its log holds every compiler line.
rm -rf "$first"/quillriddle-*/obj-*
"$copy/tools/package.sh" "$first" >"$work/packages"
[ "$(grep -c '\.deb$' "$work/packages")" = 2 ] && [ "$(grep -c '\.tar\.gz$' "$work/packages")" = 1 ] ||
    fail "expected two .debs and a .tar.gz: $(cat "$work/packages")"
debs=$(grep '\.deb$' "$work/packages") tgz=$(grep '\.tar\.gz$' "$work/packages")
for deb in $debs; do dpkg -x "$deb" "$work/root"; done

# The packages installed: the autopkgtests, the installed programs checked, then
# purged. This waits mostly on apt and dpkg, so it runs beside the second build.
packages=$(for deb in $debs; do dpkg-deb -f "$deb" Package; done | tr "\n" " ")
install_and_check() {
    local deb args=()
    # Other worktrees may run this test at the same moment: one at a time.
    exec 9>/tmp/quillriddle-dpkg-test.lock
    flock 9
    # autopkgtest's null runner installs the given packages on this machine.
    for deb in $debs; do args+=("$deb"); done
    autopkgtest -q --output-dir "$work/autopkgtest" "${args[@]}" "$first/source/quillriddle-$version" \
        -- null >"$work/autopkgtest.log" 2>&1 ||
        fail "autopkgtest: $(cat "$work/autopkgtest/summary" 2>/dev/null || tail -20 "$work/autopkgtest.log")
$(cat "$work"/autopkgtest/*-stderr 2>/dev/null)"
    for package in $packages; do
        [ "$(dpkg-query -W -f '${Status}' "$package")" = "install ok installed" ] || fail "$package is not installed"
    done
    check_installed /usr games "$data_dir" "$version" "$games" "$tools" "$work/root/usr"
    dpkg -P $packages >/dev/null
    for name in $games; do [ ! -e "/usr/games/$name" ] || fail "/usr/games/$name left after removal"; done
    for name in $tools; do [ ! -e "/usr/bin/$name" ] || fail "/usr/bin/$name left after removal"; done
    [ ! -e "/usr/$data_dir" ] || fail "/usr/$data_dir left after removal"
    echo "the autopkgtests passed ($(tr '\n' ' ' <"$work/autopkgtest/summary" | tr -s ' '))"
    echo "installed, checked and purged"
}
if [ "$(id -u)" = 0 ]; then
    at_exit "dpkg -P $packages >/dev/null 2>&1"
    install_and_check >"$work/installed.log" 2>&1 &
    installing=$!
elif in_ci; then
    fail "CI must install the packages: run as root"
else
    check_installed "$work/root/usr" games "$data_dir" "$version" "$games" "$tools"
    echo "not root: unpacked with dpkg -x and checked; the autopkgtests need root"
fi

"$copy/tools/package.sh" --no-lintian "$second" >"$work/again"
for built in $(grep -E '\.(deb|tar\.gz)$' "$work/packages") "$first"/*-dbgsym_*.deb; do
    cmp "$built" "$second/$(basename "$built")" ||
        fail "$(basename "$built") differs between two builds of the same source"
done
echo "two builds, one of them in a path with a space, gave the same bytes"

# Every compiler and linker line of the build log carries the flags.
blhc "$first/build.log" >"$work/blhc" 2>&1 || fail "blhc: $(cat "$work/blhc")"
grep -q -- '-fstack-clash-protection' "$first/build.log" || fail "the build log shows no compiler lines"

# What the packages hold, as files: the manual pages are checked from here.
for deb in $debs; do
    depends=$(dpkg-deb -f "$deb" Depends)
    for lib in libc6 libstdc++6; do
        [[ "$depends" == *"$lib "* ]] || fail "$(basename "$deb"): Depends lacks $lib: $depends"
    done
done
# Built as Debian builds, and more: PIE, stack protector, fortified functions,
# full RELRO with BIND_NOW, stack clash and control-flow protection. A program is
# marked as protected only when every object linked into it is: where the C
# library's start files are not (bookworm's), every object of the build must be,
# and the programs cannot be (forcing the mark would claim what is not so).
cfi_check=()
if [ "$(dpkg-architecture -qDEB_HOST_ARCH_CPU)" != amd64 ]; then
    cfi_check=(--nocfprotection)  # hardening-check knows the x86 mark only
elif ! readelf -n "/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/crti.o" | has_match 'x86 feature: IBT, SHSTK'; then
    cfi_check=(--nocfprotection)
    objects=0
    while IFS= read -r -d '' object; do
        readelf -n "$object" | has_match 'x86 feature: IBT, SHSTK' || fail "$object is built without -fcf-protection"
        objects=$((objects + 1))
    done < <(find "$first"/quillriddle-*/obj-* -name '*.o' -print0)
    [ "$objects" -gt 50 ] || fail "only $objects objects in the build directory"
    echo "control-flow protection: in all $objects objects; the C library's start files lack it"
fi
for program in "$work"/root/usr/games/* "$work"/root/usr/bin/*; do
    hardening-check "${cfi_check[@]}" --quiet "$program" || fail "$program is not hardened: $(hardening-check "$program")"
    ! readelf -SW "$program" | has_match -F ' .comment ' || fail "$program keeps its .comment section"
done

# The software centres' metadata of both packages.
for metainfo in "$work"/root/usr/share/metainfo/*.xml; do
    appstreamcli validate --pedantic --no-net --no-color "$metainfo" >"$work/appstream" 2>&1 ||
        fail "appstreamcli validate $(basename "$metainfo"): $(cat "$work/appstream")"
    # Every remark fails but one: the ids reverse the project's own mail domain,
    # under the reserved .example, which the validator knows as no top-level domain.
    remarks=$(grep -E '^[EWIP]: ' "$work/appstream" | grep -vE '^I: [^ ]+ cid-maybe-not-rdns ' || true)
    [ -z "$remarks" ] || fail "appstreamcli validate --pedantic $(basename "$metainfo"): $remarks"
done
[ "$(ls "$work"/root/usr/share/metainfo/*.xml | wc -l)" = 2 ] || fail "expected the metadata of two components"

# The example shipped with Pagelamp is the one the README shows.
python3 - "$source_dir/README.md" "$work/root/usr/share/doc/pagelamp/examples/notes.txt" <<'PY' ||
import sys
readme = open(sys.argv[1]).read().split('A short complete example', 1)[1].split(':\n', 1)[1]
block = readme.split('\n`', 1)[0].strip('\n').split('\n')
sys.exit(0 if '\n'.join(line[4:] for line in block) + '\n' == open(sys.argv[2]).read() else 1)
PY
    fail "the README's example of a document source is not the one shipped"

# The copyright of the packages states the licence of LICENSE, word for word.
holder=$(sed -n 's/^Copyright (C) //p' "$source_dir/LICENSE")
licence=$(sed -n '/^Permission/,$p' "$source_dir/LICENSE")
for package in quillriddle pagelamp; do
    copyright=$work/root/usr/share/doc/$package/copyright
    grep -qxF "Copyright: $holder" "$copyright" || fail "$copyright does not name $holder"
    [ "$(sed -n '/^License: Expat$/,$p' "$copyright" | sed '1d; s/^ //; s/^\.$//' | sed -n '/^Permission/,$p')" = "$licence" ] ||
        fail "$copyright does not hold the licence text of LICENSE"
done

if [ -n "${installing:-}" ]; then
    wait "$installing" || fail "$(cat "$work/installed.log")"
    cat "$work/installed.log"
fi

# The tarball names the version and the machine, and unpacks into that name.
mkdir "$work/tgz"
tar -xzf "$tgz" -C "$work/tgz"
name=$(basename "$tgz" .tar.gz)
[ "$name" = "quillriddle-$version-$(dpkg-architecture -qDEB_HOST_MULTIARCH)" ] || fail "the tarball is named $name"
check_installed "$work/tgz/$name" games "$data_dir" "$version" "$games" "$tools"
echo "the .tar.gz unpacked and checked"
