#!/usr/bin/env bash
# Checks the Debian package without installing it: its name and control
# fields, its contents, lintian, the menu entry, the AppStream data, the
# manual pages, the system unit (systemd-analyze verify) and what the
# maintainer scripts do on install, remove and purge; then unpacks it and starts the
# unpacked recorder through its menu launcher under Xvfb until the window shows.
#   deb_check.sh <folder with the package> <project version>
# Needs dpkg-dev, lintian, man-db, desktop-file-utils, appstream, systemd, Xvfb and xdotool.
set -euo pipefail

folder=$1
version=$2
arch=$(dpkg --print-architecture)
deb=$folder/pomiarownik_${version}_${arch}.deb
id=pl.torni.Pomiarownik
fail() { echo "FAIL: $*"; exit 1; }
[ -f "$deb" ] || fail "no $deb"

. "$(dirname "$0")/../app/own_x_display.sh"

# Control fields
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = pomiarownik ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version)"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture: $(field Architecture)"
[ -n "$(field Section)" ] && [ "$(field Priority)" = optional ] || fail "Section or Priority missing"
[[ "$(field Maintainer)" =~ ^[^\<]+\ \<[^@\>]+@[^\>]+\>$ ]] || fail "Maintainer: $(field Maintainer)"
depends=$(field Depends)
echo "Depends: $depends"
# From dpkg-shlibdeps: the libraries the recorder links, with versions.
for lib in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6charts6 libqt6printsupport6 \
           qt6-qpa-plugins fonts-liberation2 adduser; do
  [[ ", $depends," == *", $lib "[\(,]* || ", $depends," == *", $lib,"* ]] || fail "Depends lacks $lib"
done
[ "$(field Description | sed -n 1p)" != "" ] && [ "$(field Description | wc -l)" -gt 2 ] \
  || fail "Description needs a synopsis and a long text"

# Contents
dpkg-deb -c "$deb" >"$work/contents"
cat "$work/contents"
for path in usr/bin/pomiarownik usr/bin/pomiarownik-desktop usr/bin/pomiarownik-rec \
            usr/lib/systemd/system/pomiarownik-rec.service usr/share/man/man1/pomiarownik-rec.1.gz \
            usr/share/applications/$id.desktop usr/share/metainfo/$id.metainfo.xml \
            usr/share/icons/hicolor/scalable/apps/$id.svg usr/share/icons/hicolor/128x128/apps/$id.png \
            usr/share/man/man1/pomiarownik.1.gz usr/share/man/man1/pomiarownik-desktop.1.gz \
            usr/share/doc/pomiarownik/copyright usr/share/doc/pomiarownik/changelog.gz; do
  grep -q " \./$path\$" "$work/contents" || fail "the package lacks /$path"
done
awk '$2 != "root/root" { print; bad = 1 } END { exit bad }' "$work/contents" || fail "files not owned by root"
# The service's folder is made by postinst, never shipped: dpkg would take it away on remove.
grep -q ' \./var/lib/pomiarownik' "$work/contents" && fail "the package ships /var/lib/pomiarownik"

# lintian: no errors and no warnings
lintian --info --fail-on error,warning "$deb" 2>"$work/lintian.err" \
  || { grep -v 'running with root privileges' "$work/lintian.err" || true; fail "lintian"; }

# The unpacked files
root=$work/root
dpkg-deb -x "$deb" "$root"
desktop-file-validate "$root/usr/share/applications/$id.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net --strict "$root/usr/share/metainfo/$id.metainfo.xml" >"$work/as" \
  || { cat "$work/as"; fail "appstreamcli validate"; }
for page in pomiarownik pomiarownik-desktop pomiarownik-rec; do
  gz=$root/usr/share/man/man1/$page.1.gz
  gzip -t "$gz" || fail "$page.1.gz is not gzip"
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$gz" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "$page(1): $warnings"
  zcat "$gz" | grep -q "^\.TH .* \"pomiarownik $version\"" || fail "$page(1) is not for $version"
done
# The version the about box shows is the package's.
grep -aqF "Wersja $version" "$root/usr/bin/pomiarownik" || fail "the about box does not say $version"
top_entry=$(zcat "$root/usr/share/doc/pomiarownik/changelog.gz" | head -n 1)
[[ "$top_entry" == "pomiarownik ($version) "* ]] || fail "changelog starts with: $top_entry"

# The recorder without a window: no Qt, its unit, its maintainer scripts
if objdump -p "$root/usr/bin/pomiarownik-rec" | grep -q 'NEEDED.*libQt'; then
  fail "pomiarownik-rec links Qt"
fi
"$root/usr/bin/pomiarownik-rec" --version | grep -qx "pomiarownik-rec $version" || fail "pomiarownik-rec --version"
unit=$root/usr/lib/systemd/system/pomiarownik-rec.service
grep -qx 'ExecStart=/usr/bin/pomiarownik-rec --dir /var/lib/pomiarownik --quiet' "$unit" \
  || fail "the unit's ExecStart: $(grep ExecStart= "$unit")"
grep -q '^WantedBy=multi-user.target$' "$unit" || fail "the unit has no WantedBy"
# verify looks for the unit's programs and the targets it needs in its root:
# the unpacked package, with this system's units and kill added. The manual
# page it names is the package's, checked above.
vroot=$work/verify-root
mkdir -p "$vroot/usr/lib/systemd" "$vroot/usr/bin"
cp -a "$root/." "$vroot/"
cp -an /usr/lib/systemd/system "$vroot/usr/lib/systemd/"
cp /bin/kill "$vroot/usr/bin/"
[ -e "$vroot/bin" ] || ln -s usr/bin "$vroot/bin"
SYSTEMD_LOG_LEVEL=warning systemd-analyze verify --man=no --root="$vroot" \
  "$vroot/usr/lib/systemd/system/pomiarownik-rec.service" >"$work/verify" 2>&1 \
  || { cat "$work/verify"; fail "systemd-analyze verify"; }
[ ! -s "$work/verify" ] || { cat "$work/verify"; fail "systemd-analyze verify has remarks"; }
dpkg-deb -e "$deb" "$work/control"
for script in postinst prerm postrm; do
  [ -x "$work/control/$script" ] || fail "no executable $script"
  sh -n "$work/control/$script" || fail "$script does not parse"
done
# Nothing in the scripts may enable or start the service on a first installation.
grep -Eq 'deb-systemd-helper enable|deb-systemd-invoke (start|restart)' "$work/control/postinst" \
  && fail "postinst enables or starts the service"
grep -q 'rm -rf /var/lib/pomiarownik' "$work/control/postrm" || fail "postrm does not purge the folder"
grep -B6 'rm -rf /var/lib/pomiarownik' "$work/control/postrm" | grep -q '"$1" = purge' \
  || fail "postrm removes the folder other than on purge"

# The unpacked recorder starts, through the menu's launcher
start_own_display
export POMIAROWNIK_DIR=$work/home
"$root/usr/bin/pomiarownik-desktop" >"$work/app.log" 2>&1 &
app_pid=$!
title='Pomiarownik.     zrx1.txt'
timeout 20 xdotool search --sync --onlyvisible --name "^${title}\$" >/dev/null || {
  cat "$work/app.log"; fail "no window titled '$title'"; }
[ "$(readlink -f "/proc/$app_pid/exe")" = "$(readlink -f "$root/usr/bin/pomiarownik")" ] \
  || fail "the window is not the unpacked recorder's"
[ -s "$POMIAROWNIK_DIR/config.kvt" ] && [ -e "$POMIAROWNIK_DIR/zrx1.txt" ] \
  || fail "the launcher's folder lacks config.kvt or zrx1.txt"
echo "package $(basename "$deb"): $(stat -c %s "$deb") bytes, checked; the unpacked recorder shows its window"
