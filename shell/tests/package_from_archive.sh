#!/bin/bash
# The Debian package as a distribution builds it: from the committed tree
# unpacked without its git history (`git archive HEAD`), in an empty folder.
#   package_from_archive.sh SOURCE_TOP LINTIAN
# Builds what the package holds (the page, the program, its icons and
# metainfo; no tests), packs it with tools/package.sh, and wants lintian to
# find neither an error nor a warning, and the changelog dated by the release
# date written beside the version, and the packages of desktop/recommends
# recommended. The npm modules of SOURCE_TOP are lent to
# the page build, since the archive carries none. Skipped (77) outside git.
set -uo pipefail

top=$1
lintian=$2
git -C "$top" rev-parse --verify -q HEAD >/dev/null || { echo "package: $top is no git checkout"; exit 77; }
[[ -d $top/node_modules ]] || { echo "FAIL: no node_modules in $top" >&2; exit 1; }

work=$(mktemp -d /tmp/ambrin-package-XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*" >&2
  [[ -s $work/build.log ]] && tail -n 30 "$work/build.log" >&2
  exit 1
}

src=$work/src
mkdir -p "$src"
git -C "$top" archive HEAD | tar -x -C "$src" || fail "git archive"
[[ -e $src/.git ]] && fail "the archive holds a .git"
ln -s "$top/node_modules" "$src/node_modules"

started=$SECONDS
(
  cd "$src" || exit 1
  npx vite build --logLevel warn &&
    cmake -S shell -B build/shell -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
      -DAMBRIN_PAGE_DIR="$src/build/page" &&
    cmake --build build/shell --target ambrin-tesk -j1 &&
    env -u SOURCE_DATE_EPOCH tools/package.sh build
) >"$work/build.log" 2>&1 || fail "building the package from the archive"
echo "package: built from the archive in $((SECONDS - started)) s"

version=$(node -p "require('$src/package.json').version")
released=$(node -p "require('$src/package.json').releaseDate")
deb=$(ls "$src"/build/ambrin-tesk_"$version"_*.deb 2>/dev/null | head -n 1)
[[ -n $deb ]] || fail "no package was made"

"$lintian" --fail-on error,warning "$deb" >"$work/lintian.log" 2>&1 || { cat "$work/lintian.log" >&2; fail "lintian"; }
echo "package: lintian finds nothing to warn of in $(basename "$deb")"

dpkg-deb -x "$deb" "$work/unpacked"
trailer=$(zcat "$work/unpacked/usr/share/doc/ambrin-tesk/changelog.gz" | tail -n 1)
wanted=" -- Ambrin Tesk <hello@ambrintesk.net>  $(date -u -R -d "$released")"
[[ $trailer == "$wanted" ]] || fail "changelog trailer: got [$trailer], wanted [$wanted]"
echo "package: changelog trailer [$trailer]"
metainfo=$(grep -o '<release version="[^"]*" date="[^"]*"' "$work/unpacked/usr/share/metainfo/"*.metainfo.xml)
[[ $metainfo == "<release version=\"$version\" date=\"$released\"" ]] || fail "metainfo release: $metainfo"
echo "package: metainfo $metainfo"
recommended=$(dpkg-deb -f "$deb" Recommends)
wanted=$(grep -v '^#' "$src/desktop/recommends" | paste -sd, | sed 's/,/, /g')
[[ -n $wanted && $recommended == "$wanted" ]] || fail "recommends: got [$recommended], wanted [$wanted]"
echo "package: recommends $recommended"
