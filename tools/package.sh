#!/usr/bin/env bash
# Builds the packages: the Debian packages quillriddle (the games in /usr/games)
# and pagelamp (the viewer and its builder in /usr/bin), checked by lintian, and a
# .tar.gz of both that unpacks and runs anywhere on the same architecture.
# tools/package.sh [--no-lintian] [BUILD-DIR]; prints their paths.
#
# The build takes Debian's flags from dpkg-buildflags (all hardening), and its
# bytes depend only on the source: times come from SOURCE_DATE_EPOCH (by default
# the time of the last commit), the build and source paths are mapped away, and
# the archives are sorted, owned by root and dated at that time.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
lintian=1
if [ "${1:-}" = --no-lintian ]; then lintian=0; shift; fi
build=$(realpath -m "${1:-$root/build-package}")

if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  SOURCE_DATE_EPOCH=$(git -C "$root" log -1 --format=%ct 2>/dev/null || stat -c %Y "$root/CMakeLists.txt")
fi
export SOURCE_DATE_EPOCH
# dpkg-buildflags maps the current directory away; the build directory may lie
# elsewhere, and is mapped too.
cd "$root"
eval "$(DEB_BUILD_MAINT_OPTIONS=hardening=+all DEB_CXXFLAGS_MAINT_APPEND="-ffile-prefix-map=$build=build" \
  dpkg-buildflags --export=sh)"
# Release only for NDEBUG: the optimisation is the one dpkg-buildflags chose.
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE=-DNDEBUG \
  -DCMAKE_CXX_FLAGS="$CPPFLAGS $CXXFLAGS" -DCMAKE_EXE_LINKER_FLAGS="$LDFLAGS" \
  -DQR_TESTS=OFF -DQR_BENCH=OFF -DQR_DEBIAN_LAYOUT=ON -DCMAKE_INSTALL_PREFIX=/usr >/dev/null
cmake --build "$build" -j"$(nproc)" >/dev/null

version=$(sed -n 's/^Version: //p' "$build/packaging/debian/quillriddle.control")
arch=$(dpkg --print-architecture)
stage=$build/stage
out=$build/packages
rm -rf "$stage" "$out"
mkdir -p "$stage" "$out"

# Stripped as dh_strip does, without the compiler's .comment and .note; every
# file readable by all and writable by its owner alone, and dated at the epoch.
finish_tree() {  # DIR
  local file
  while IFS= read -r -d '' file; do
    if [ "$(head -c4 "$file" | od -An -tx1 | tr -d ' ')" = 7f454c46 ]; then
      strip --remove-section=.comment --remove-section=.note "$file"
    fi
  done < <(find "$1" -type f -print0)
  chmod -R u+rwX,go+rX,go-w "$1"
  find "$1" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
}

# The Depends of the programs in DIR, from the libraries they link.
shared_library_depends() {  # DIR
  local scratch programs
  scratch=$(mktemp -d)
  mkdir "$scratch/debian"
  printf 'Source: quillriddle\n\nPackage: quillriddle\nArchitecture: any\n' >"$scratch/debian/control"
  mapfile -t programs < <(find "$1" -type f -perm -u+x | LC_ALL=C sort)
  (cd "$scratch" && dpkg-shlibdeps -O "${programs[@]}") | sed -n 's/^shlibs:Depends=//p'
  rm -rf "$scratch"
}

debs=()
for package in quillriddle pagelamp; do
  tree=$stage/$package
  DESTDIR=$tree cmake --install "$build" --component "$package" >/dev/null
  finish_tree "$tree"
  mkdir -m 755 "$tree/DEBIAN"
  # Installed-Size as dpkg-gencontrol counts it: KiB per file, rounded up, one per directory or link.
  size=$(find "$tree" -path "$tree/DEBIAN" -prune -o -printf '%y %s\n' |
    awk '$1 == "f" {n += int(($2 + 1023) / 1024); next} {n++} END {print n}')
  {
    cat "$build/packaging/debian/$package.control"
    echo "Architecture: $arch"
    echo "Installed-Size: $size"
    echo "Depends: $(shared_library_depends "$tree")"
  } >"$tree/DEBIAN/control"
  (cd "$tree" && find . -path ./DEBIAN -prune -o -type f -printf '%P\0' | LC_ALL=C sort -z |
    xargs -0 md5sum) >"$tree/DEBIAN/md5sums"
  chmod 644 "$tree/DEBIAN/control" "$tree/DEBIAN/md5sums"
  touch -d "@$SOURCE_DATE_EPOCH" "$tree/DEBIAN" "$tree/DEBIAN"/*
  deb=$out/${package}_${version}_$arch.deb
  dpkg-deb --root-owner-group -Zxz --build "$tree" "$deb" >/dev/null
  debs+=("$deb")
done

# The tarball: both packages' trees under one directory named for the version
# and the machine, with a README saying where things are and what they need.
triplet=$(dpkg-architecture -qDEB_HOST_MULTIARCH 2>/dev/null || gcc -dumpmachine)
name=quillriddle-$version-$triplet
tar_tree=$stage/tar/$name
mkdir -p "$tar_tree"
for package in quillriddle pagelamp; do cp -a "$stage/$package/usr/." "$tar_tree/"; done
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
tgz=$out/$name.tar.gz
tar --sort=name --mtime="@$SOURCE_DATE_EPOCH" --owner=0 --group=0 --numeric-owner \
  -C "$stage/tar" -cf - "$name" | gzip -9n >"$tgz"

if [ "$lintian" = 1 ]; then
  # Every tag counts, down to the pedantic ones, unless the package overrides it
  # with its reason written beside it.
  report=$(lintian --pedantic -I -E --tag-display-limit 0 "${debs[@]}")
  if [ -n "$report" ]; then
    echo "$report" >&2
    echo "lintian reports the tags above" >&2
    exit 1
  fi
fi
printf '%s\n' "${debs[@]}" "$tgz"
