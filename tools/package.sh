#!/usr/bin/env bash
# Builds the packages through debian/, as a distribution builds them: the source
# package, the Debian packages quillriddle (the games in /usr/games) and pagelamp
# (the viewer and its builder in /usr/bin), all checked by lintian, and a .tar.gz
# of both that unpacks and runs anywhere on the same architecture.
# tools/package.sh [--no-lintian] [BUILD-DIR]; prints the paths of the .changes,
# the .dsc, the .debs and the .tar.gz.
#
# The source is copied to BUILD-DIR/quillriddle-VERSION and built there with
# dpkg-buildpackage; a later run copies only the files that changed and builds
# only what they touch. DEB_BUILD_OPTIONS is passed on (by default parallel= the
# machine's cores). The bytes depend only on the source: times come from
# SOURCE_DATE_EPOCH (by default the date of the newest debian/changelog entry)
# and the build's paths are mapped away.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
lintian=1
if [ "${1:-}" = --no-lintian ]; then lintian=0; shift; fi
build=$(realpath -m "${1:-$root/build-package}")
export DEB_BUILD_OPTIONS=${DEB_BUILD_OPTIONS:-parallel=$(nproc)}

version=$(dpkg-parsechangelog -l "$root/debian/changelog" -SVersion)
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  SOURCE_DATE_EPOCH=$(dpkg-parsechangelog -l "$root/debian/changelog" -STimestamp)
fi
export SOURCE_DATE_EPOCH

# The files of the source: what git tracks or would track, or every file of a
# copy that is not a repository (NUL-separated, relative to the root).
source_files() {
  if git -C "$root" rev-parse --show-toplevel >/dev/null 2>&1 &&
     [ "$(git -C "$root" rev-parse --show-toplevel)" = "$root" ]; then
    git -C "$root" ls-files -z -co --exclude-standard |
      while IFS= read -r -d '' f; do [ -e "$root/$f" ] && printf '%s\0' "$f"; done
  else
    (cd "$root" && find . -type f ! -path './build-*' -printf '%P\0')
  fi
}

# The source package, made from a fresh copy of the source.
pristine=$build/source/quillriddle-$version
rm -rf "$build/source"
mkdir -p "$pristine"
(cd "$root" && source_files | tar --null -T - -cf -) | tar -xf - -C "$pristine"
(cd "$build/source" && dpkg-source -b "quillriddle-$version" >/dev/null)
dsc=$build/source/quillriddle_$version.dsc

# The binary packages, built in a copy that keeps its build directory (obj-*)
# between runs: a file whose bytes changed is copied afresh, one gone from the
# source is removed, and only what they touch is built again.
src=$build/quillriddle-$version
mkdir -p "$src"
(cd "$pristine" && find . -type f -printf '%P\0') | while IFS= read -r -d '' f; do
  cmp -s "$pristine/$f" "$src/$f" || { mkdir -p "$(dirname "$src/$f")" && cp -p "$pristine/$f" "$src/$f"; }
done
(cd "$src" && find . -path './obj-*' -prune -o -type f -printf '%P\0') | while IFS= read -r -d '' f; do
  [ -e "$pristine/$f" ] || rm "$src/$f"
done
# Builds without the tests need none of what the tests are built with.
case " $DEB_BUILD_OPTIONS " in *" nocheck "*) export DEB_BUILD_PROFILES="${DEB_BUILD_PROFILES:+$DEB_BUILD_PROFILES }nocheck" ;; esac
(cd "$src" && dh_clean)
rm -f "$build"/*.deb "$build"/*.ddeb "$build"/*.changes "$build"/*.buildinfo
# -nc: the copy is already clean but for its build directory, which is kept. The
# log stays beside the packages, for blhc.
(cd "$src" && dpkg-buildpackage -us -uc -b -nc) >"$build/build.log" 2>&1 || {
  tail -n 40 "$build/build.log" >&2
  echo "dpkg-buildpackage failed: see $build/build.log" >&2
  exit 1
}
arch=$(dpkg --print-architecture)
changes=$build/quillriddle_${version}_$arch.changes
debs=("$build/quillriddle_${version}_$arch.deb" "$build/pagelamp_${version}_$arch.deb")

# The tarball: both packages' files under one directory named for the version
# and the machine, with a README saying where things are and what they need.
triplet=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
name=quillriddle-$version-$triplet
stage=$build/tar
rm -rf "$stage"
mkdir -p "$stage/unpacked"
for deb in "${debs[@]}"; do dpkg-deb -x "$deb" "$stage/unpacked"; done
mv "$stage/unpacked/usr" "$stage/$name"
tar_tree=$stage/$name
# What the programs link against, and the newest symbol versions they ask of it.
mapfile -t programs < <(find "$tar_tree/bin" "$tar_tree/games" -type f | LC_ALL=C sort)
needed=$(for p in "${programs[@]}"; do readelf -d "$p" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'; done | LC_ALL=C sort -u)
versions=$(for p in "${programs[@]}"; do readelf -V "$p" | grep -oE 'Name: (GLIBC|GLIBCXX|CXXABI)_[0-9.]+'; done |
  sed 's/Name: //' | sort -t_ -k1,1 -k2,2V | awk -F_ '{newest[$1] = $0} END {for (k in newest) print newest[k]}' | LC_ALL=C sort)
cat >"$tar_tree/README" <<EOF
QUILL-RIDDLE and Pagelamp $version, built for $triplet.

The games (quillriddle, quillriddle40) and the puzzle tool
(quillriddle-puzzles) are in games/, the document viewer and its builder
(pagelamp, pagelamp-build) in bin/, the shipped data in share/games/quillriddle,
the manual pages in share/man and the menu entries and icons in share/.

The directory can be moved anywhere: each program finds the shipped data from
where it is itself. Run games/quillriddle, or put bin/ and games/ on PATH and set
MANPATH to share/man for the manual pages. The menu entries name the programs
without a directory, so they work only with games/ on PATH.

The programs are built for $triplet and load these shared
libraries of the system:
$(sed 's/^/  /' <<<"$needed")
which must provide at least these symbol versions:
$(sed 's/^/  /' <<<"$versions")
A system with an older C library or C++ runtime cannot run them; build from
the source there instead.

Released under the MIT licence: see share/doc/quillriddle/copyright.
EOF
chmod 644 "$tar_tree/README"
touch -d "@$SOURCE_DATE_EPOCH" "$tar_tree/README" "$tar_tree"
tgz=$build/$name.tar.gz
tar --sort=name --mtime="@$SOURCE_DATE_EPOCH" --owner=0 --group=0 --numeric-owner \
  -C "$stage" -cf - "$name" | gzip -9n >"$tgz"

if [ "$lintian" = 1 ]; then
  # Every tag counts, down to the pedantic and experimental ones, unless the
  # package overrides it with its reason written beside it.
  report=$(lintian --pedantic -I -E --tag-display-limit 0 "$changes" "$dsc")
  if [ -n "$report" ]; then
    echo "$report" >&2
    echo "lintian reports the tags above" >&2
    exit 1
  fi
fi
printf '%s\n' "$changes" "$dsc" "${debs[@]}" "$tgz"
