#!/bin/sh
# Builds the Debian package from an existing build folder (nothing is compiled) and checks what
# a player's machine would get: the files, the control fields, no maintainer scripts (removing
# the game must never touch the player's data), the packaged executable's version, and the
# desktop file, metainfo and package as the validators see them where they are installed.
#   check-package.sh CPACK BUILD_DIR OUT_DIR VERSION APP_ID
# Exits 77 (skipped) when this system cannot build a .deb.
set -eu
cpack=$1 build=$2 out=$3 version=$4 id=$5

if ! "$cpack" --help | grep -q '^ *DEB '; then echo "skipped: CPack has no DEB generator"; exit 77; fi
for tool in dpkg-deb dpkg-shlibdeps; do
  command -v $tool >/dev/null || { echo "skipped: no $tool (the dpkg and dpkg-dev packages)"; exit 77; }
done

fail() { echo "FAIL: $*"; exit 1; }

rm -rf "$out" && mkdir -p "$out"
"$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$out" >"$out/cpack.log" 2>&1 ||
  { cat "$out/cpack.log"; fail "cpack could not build the package"; }
deb=$out/marrowfen_${version}_amd64.deb
[ -f "$deb" ] || fail "no $(basename "$deb") (found: $(ls "$out"))"

dpkg-deb -c "$deb" | awk '{print $NF}' | sed 's|^\./|/|' >"$out/files.txt"
for f in /usr/games/marrowfen \
         /usr/share/applications/$id.desktop \
         /usr/share/metainfo/$id.metainfo.xml \
         /usr/share/icons/hicolor/64x64/apps/marrowfen.png \
         /usr/share/icons/hicolor/128x128/apps/marrowfen.png \
         /usr/share/icons/hicolor/256x256/apps/marrowfen.png \
         /usr/share/icons/hicolor/scalable/apps/marrowfen.svg \
         /usr/share/man/man6/marrowfen.6.gz \
         /usr/share/doc/marrowfen/copyright \
         /usr/share/doc/marrowfen/changelog.gz; do
  grep -qx "$f" "$out/files.txt" || fail "$f is not in the package"
done
# Everything under /usr: nothing in /etc, /var or a home folder.
if grep -v '^/usr/\|^/$' "$out/files.txt"; then fail "files outside /usr (above)"; fi

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = marrowfen ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)', not $version"
[ "$(field Section)" = games ] || fail "Section is '$(field Section)'"
depends=$(field Depends)
for d in fonts-dejavu-core libsdl2-2.0-0 libsdl2-ttf-2.0-0 libc6; do
  echo "$depends" | tr ',' '\n' | grep -q "^ *$d\( \|$\)" || fail "Depends lacks $d: $depends"
done

mkdir "$out/control"
dpkg-deb -e "$deb" "$out/control"
for s in preinst postinst prerm postrm config; do
  [ ! -e "$out/control/$s" ] || fail "the package has a $s script"
done

root=$out/root
dpkg-deb -x "$deb" "$root"
[ "$("$root/usr/games/marrowfen" --version)" = "marrowfen $version" ] ||
  fail "the packaged executable says '$("$root/usr/games/marrowfen" --version)'"
# The menu entry starts the packaged executable.
exec_line=$(grep '^Exec=' "$root/usr/share/applications/$id.desktop")
[ "$exec_line" = "Exec=/usr/games/marrowfen" ] || fail "the menu entry runs '$exec_line'"
grep -q "<release version=\"$version\"" "$root/usr/share/metainfo/$id.metainfo.xml" ||
  fail "the metainfo has no release $version"
man=$(gzip -dc "$root/usr/share/man/man6/marrowfen.6.gz")
echo "$man" | grep -q "marrowfen $version" || fail "the man page is not of version $version"
echo "$man" | grep -q 'data\\-dir' || fail "the man page lacks the options of --help"
# The default data folder is spelt for every reader, never the builder's home.
echo "$man" | grep -q '~/.local/share/marrowfen' || fail "the man page spells the data folder as '$(echo "$man" | grep -m1 'default:')'"
echo "$man" | grep -q '^\.SH CONTROLS' && echo "$man" | grep -q '^\.SH FILES' && echo "$man" | grep -q '^\.SH "EXIT STATUS"' ||
  fail "the man page lacks its controls, files or exit statuses"
# Every option stands apart from its description (help2man splits them at a wide gap).
if echo "$man" | grep -q 'NAME=VALUE [A-Z]'; then fail "an option runs into its description in the man page"; fi
# A dock matches the window (WM_CLASS: the executable's name) to the menu entry.
grep -qx 'StartupWMClass=marrowfen' "$root/usr/share/applications/$id.desktop" ||
  fail "the menu entry has no StartupWMClass=marrowfen"
echo "$(field Recommends)" | grep -q 'xdg-utils' || fail "xdg-utils (which opens links) is not recommended"
for n in 64 128 256; do
  png=$root/usr/share/icons/hicolor/${n}x$n/apps/marrowfen.png
  size=$(od -An -tu4 --endian=big -j16 -N8 "$png" | awk '{print $1 "x" $2}')
  [ "$size" = "${n}x$n" ] || fail "the ${n}x$n icon is $size"
done

if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$root/usr/share/applications/$id.desktop" || fail "desktop-file-validate"
else echo "desktop-file-validate not installed: not run"; fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$root/usr/share/metainfo/$id.metainfo.xml" || fail "appstreamcli validate"
else echo "appstreamcli not installed: not run"; fi
if command -v lintian >/dev/null; then
  # Errors fail; warnings are shown. Root is fine here (CI runs as root).
  lintian --fail-on error --allow-root "$deb" || fail "lintian reports errors"
else echo "lintian not installed: not run"; fi
echo "package ok: $(basename "$deb")"
