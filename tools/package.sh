#!/usr/bin/env bash
# Builds the Debian package from the same install tree `make install` writes:
# stages an install under /usr, takes the run-time dependencies from the
# program's linked libraries, and packs it with dpkg-deb.
set -euo pipefail

build=${1:?usage: package.sh BUILD_DIR}
build=$(cd "$build" && pwd)
top=$(cd "$(dirname "$0")/.." && pwd -P)
name=ambrin-tesk
version=$(node -p "require('$top/package.json').version")
arch=$(dpkg --print-architecture)
root="$build/deb/$name"
deb="$build/${name}_${version}_${arch}.deb"

# The moment this source was made, in seconds since the epoch, as a
# reproducible build takes it: SOURCE_DATE_EPOCH when set, else the last
# commit when this tree is a git checkout of its own, else the release date
# written beside the version (a tree unpacked from an archive).
source_date() {
  if [[ -n ${SOURCE_DATE_EPOCH:-} ]]; then
    echo "$SOURCE_DATE_EPOCH"
  elif [[ $(git -C "$top" rev-parse --show-toplevel 2>/dev/null) == "$top" ]]; then
    git -C "$top" log -1 --format=%ct
  else
    date -u -d "$(node -p "require('$top/package.json').releaseDate")" +%s
  fi
}

rm -rf "$build/deb"
DESTDIR="$root" cmake --install "$build/shell" --prefix /usr --strip >/dev/null
# Debian keeps games in /usr/games; the menu entry names it in full, since
# not every session (root's, some desktops') has that folder on its PATH.
install -d -m 0755 "$root/usr/games"
mv "$root/usr/bin/$name" "$root/usr/games/$name"
rmdir "$root/usr/bin"
sed -i "s|^Exec=$name\$|Exec=/usr/games/$name|" "$root"/usr/share/applications/*.desktop
gzip -9n "$root/usr/share/man/man6/$name.6"

doc="$root/usr/share/doc/$name"
released=$(date -u -R -d "@$(source_date)")
install -d -m 0755 "$doc"
install -m 0644 "$top/desktop/copyright" "$doc/copyright"
printf '%s (%s) stable; urgency=low\n\n  * Release %s.\n\n -- Ambrin Tesk <hello@ambrintesk.net>  %s\n' \
  "$name" "$version" "$version" "$released" |
  gzip -9n >"$doc/changelog.gz"

# dpkg-shlibdeps reads the package's name from a control file in ./debian.
work="$build/deb/shlibs"
install -d "$work/debian"
printf 'Source: %s\n\nPackage: %s\nArchitecture: any\n' "$name" "$name" >"$work/debian/control"
depends=$(cd "$work" && dpkg-shlibdeps -O "$root/usr/games/$name" 2>/dev/null | sed -n 's/^shlibs:Depends=//p')
[[ -n $depends ]] || { echo "package: no run-time dependencies found for $name" >&2; exit 1; }

recommends=$(grep -v '^#' "$top/desktop/recommends" | paste -sd, | sed 's/,/, /g')

install -d -m 0755 "$root/DEBIAN"
size=$(du -sk --exclude=DEBIAN "$root" | cut -f1)
cat >"$root/DEBIAN/control" <<CONTROL
Package: $name
Version: $version
Architecture: $arch
Maintainer: Ambrin Tesk <hello@ambrintesk.net>
Installed-Size: $size
Depends: $depends
Recommends: $recommends
Section: games
Priority: optional
Homepage: https://ambrintesk.net
Description: tend a rose on a tiny planet, once a day
 A small, quiet game for one player: a rose grows on a tiny planet under the
 real sun of a town you choose. Water her, pull the weeds, sweep up the
 petals, set the windbreak, and watch the sunset from a chair.
 .
 Everything stays on your device: the game works offline and talks to no
 server.
CONTROL

find "$root" -type d -exec chmod 0755 {} +
fakeroot dpkg-deb --build --root-owner-group -Zxz "$root" "$deb" >/dev/null
echo "package: $deb ($(stat -c %s "$deb") bytes)"
