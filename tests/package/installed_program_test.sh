#!/usr/bin/env bash
# The installed program from the package: unpacked into a temporary root,
# started offscreen with a fresh HOME and XDG_DATA_HOME.
# With a build folder, also `cmake --install` of it under another prefix,
# staged through DESTDIR.
#   installed_program_test.sh PACKAGE.deb VERSION [BUILD_DIR]
set -uo pipefail
deb=$1 version=$2 build=${3:-}
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
need() { [ -n "${!1:-}" ] && [ -x "${!1}" ] || { echo "FAIL: $2 is missing (make deps installs it)"; exit 1; }; }
need DPKG_DEB "dpkg-deb (dpkg)"
need DESKTOP_FILE_VALIDATE "desktop-file-validate (desktop-file-utils)"
need APPSTREAMCLI "appstreamcli (appstream)"
[ -f "$deb" ] || { echo "FAIL: no package $deb"; exit 1; }

tmp=$(mktemp -d /tmp/zarn-package-XXXXXX)
trap 'rm -rf "$tmp"' EXIT
root=$tmp/root
"$DPKG_DEB" -x "$deb" "$root" || { echo "FAIL: dpkg-deb -x"; exit 1; }

# Where everything lands.
for f in usr/bin/zarn usr/bin/zarn-weapondb usr/lib/zarn/zarn-dbread; do
  [ -x "$root/$f" ] || fail "$f is not there or not executable"
done
[ -s "$root/usr/lib/zarn/zarn-odds.so" ] || fail "the odds window's module is missing"
[ ! -e "$root/usr/bin/zarn-dbread" ] || fail "the reader is in the command path"
for f in usr/share/zarn/Weapons.mdb usr/share/applications/zarn.desktop \
         usr/share/metainfo/io.github.zarn.Zarn.metainfo.xml \
         usr/share/man/man1/zarn.1.gz usr/share/man/man1/zarn-weapondb.1.gz \
         usr/share/man/man1/zarn-dbread.1.gz \
         usr/share/doc/zarn/copyright usr/share/doc/zarn/changelog.gz; do
  [ -s "$root/$f" ] || fail "$f is missing"
done
for size in 16 32 48 64 128 256; do
  icon=$root/usr/share/icons/hicolor/${size}x$size/apps/zarn.png
  [ "$(head -c 8 "$icon" 2>/dev/null | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] ||
    fail "no PNG icon of $size pixels"
done
"$DESKTOP_FILE_VALIDATE" "$root/usr/share/applications/zarn.desktop" || fail "desktop-file-validate"
"$APPSTREAMCLI" validate --no-net "$root/usr/share/metainfo/io.github.zarn.Zarn.metainfo.xml" ||
  fail "appstreamcli validate"
dependencies=$("$DPKG_DEB" -f "$deb" Depends)
case $dependencies in *libqt6widgets6*) ;; *) fail "Depends lacks Qt: $dependencies" ;; esac
case $dependencies in *libqt6charts6*) ;; *) fail "Depends lacks Qt Charts: $dependencies" ;; esac

zarn=$root/usr/bin/zarn
[ "$("$zarn" --version)" = "ZARN Version $version" ] || fail "--version says: $("$zarn" --version)"
[ "$("$zarn" --help | wc -l)" -eq 3 ] || fail "--help is not three lines"
"$zarn" --no-such-option 2>/dev/null
[ $? -eq 2 ] || fail "a wrong option does not end with 2"

# Starts the installed program in a folder: its report line, or nothing.
start() { # FOLDER [ARGS...]
  local folder=$1; shift
  (cd "$folder" && env -i PATH=/usr/bin:/bin HOME="$tmp/home" XDG_DATA_HOME="$tmp/data" \
     QT_QPA_PLATFORM=offscreen ZARN_START_REPORT=${REPORT:-1} timeout 60 "$zarn" "$@" 2>"$tmp/stderr")
}
mkdir -p "$tmp/home" "$tmp/elsewhere"

# From the home folder (as a menu starts it): the per-user folder, made and
# given the sample, with the three lists filled from it.
report=$(start "$tmp/home")
echo "first start: $report"
userdir=$tmp/data/zarn
[ -d "$userdir" ] || fail "the per-user folder was not made"
cmp -s "$userdir/Weapons.mdb" "$root/usr/share/zarn/Weapons.mdb" || fail "the sample was not copied"
[[ $report =~ ^folder=$userdir\ lists=([0-9]+),([0-9]+),([0-9]+)$ ]] || fail "report: $report"
if [ -n "${BASH_REMATCH[1]:-}" ]; then
  [ "${BASH_REMATCH[1]}" -gt 0 ] && [ "${BASH_REMATCH[2]}" -gt 0 ] &&
    [ "${BASH_REMATCH[2]}" = "${BASH_REMATCH[3]}" ] || fail "the weapon lists are not filled: $report"
fi

# A second start keeps the player's file as it is.
echo "the player's own" > "$userdir/Weapons.mdb"
report=$(start "$tmp/elsewhere")
[ "$(cat "$userdir/Weapons.mdb")" = "the player's own" ] || fail "the player's Weapons.mdb was replaced"
[ "$report" = "folder=$userdir lists=0,0,0" ] || fail "second start: $report"

# A folder holding Lastweps.txt is worked in; so is one named on the command line.
touch "$tmp/elsewhere/Lastweps.txt"
report=$(start "$tmp/elsewhere")
[ "$report" = "folder=$tmp/elsewhere lists=0,0,0" ] || fail "current folder: $report"
mkdir -p "$tmp/named"
cp "$root/usr/share/zarn/Weapons.mdb" "$tmp/named/"
report=$(start "$tmp/elsewhere" "$tmp/named")
[[ $report =~ ^folder=$tmp/named\ lists=[1-9][0-9]*,[1-9][0-9]*,[1-9][0-9]*$ ]] || fail "named folder: $report"
start "$tmp/home" "$tmp/no-such-folder" >/dev/null
[ $? -eq 1 ] || fail "a named folder that is not there does not end with 1"

# Weapon Odds opens: its module is found in lib/zarn and takes what it needs
# from the installed (stripped) program.
report=$(REPORT=odds start "$tmp/named")
[[ $report == *$'\nodds=shown' ]] || fail "Weapon Odds: $report $(cat "$tmp/stderr")"

# make install: another prefix, staged through DESTDIR, finds its reader and
# sample just the same.
if [ -n "$build" ]; then
  DESTDIR=$tmp/stage "${CMAKE:-cmake}" --install "$build" --prefix /opt/zarn >/dev/null || fail "cmake --install"
  zarn=$tmp/stage/opt/zarn/bin/zarn
  rm -rf "$tmp/data"
  report=$(start "$tmp/home")
  cmp -s "$userdir/Weapons.mdb" "$tmp/stage/opt/zarn/share/zarn/Weapons.mdb" ||
    fail "make install: the sample was not copied"
  [[ $report =~ ^folder=$userdir\ lists=[1-9][0-9]*,[1-9][0-9]*,[1-9][0-9]*$ ]] ||
    fail "make install: $report"
  report=$(REPORT=odds start "$tmp/home")
  [[ $report == *$'\nodds=shown' ]] || fail "make install: Weapon Odds: $report $(cat "$tmp/stderr")"
fi

if [ "$failures" -gt 0 ]; then echo "$failures check(s) failed"; exit 1; fi
echo "the installed program works"
