#!/usr/bin/env bash
# Installs the game into a scratch prefix (DESTDIR) and plays a 300-step
# skirmish headless with the installed program, as a user who cannot write the
# installation: the settings, the profile and the log land in the XDG folders
# the run names, and nothing is written under the prefix. The installed
# desktop entry, metainfo and manual page must validate.
#
# tarnwick-install-run.sh <build folder> <scratch folder>
set -euo pipefail
build=$1
work=$2
rm -rf "$work"
mkdir -p "$work"
stage=$work/stage
prefix=/usr
DESTDIR=$stage cmake --install "$build" --prefix "$prefix" >"$work/install.log"
root=$stage$prefix

fail() { echo "FAIL: $*" >&2; exit 1; }
[ -x "$root/bin/tarnwick" ] || fail "no bin/tarnwick"
[ -x "$root/bin/tarnwick-master" ] || fail "no bin/tarnwick-master"
for f in lib/tarnwick/RendererOGL.so lib/tarnwick/RendererNull.so share/tarnwick/data/maps/multiplayer.ini \
         share/tarnwick/config/system.ini share/applications/org.tarnwick.Tarnwick.desktop \
         share/metainfo/org.tarnwick.Tarnwick.metainfo.xml share/man/man6/tarnwick.6 \
         share/icons/hicolor/48x48/apps/tarnwick.png share/icons/hicolor/256x256/apps/tarnwick.png; do
  [ -e "$root/$f" ] || fail "not installed: $f"
done

desktop-file-validate "$root/share/applications/org.tarnwick.Tarnwick.desktop"
appstreamcli validate --no-net --explain "$root/share/metainfo/org.tarnwick.Tarnwick.metainfo.xml" >"$work/appstream.log" 2>&1 ||
  { cat "$work/appstream.log"; fail "the metainfo does not validate"; }
man_warnings=$(LC_ALL=C MANWIDTH=80 man --warnings -l "$root/share/man/man6/tarnwick.6" 2>&1 >"$work/man.txt") || fail "man -l failed"
[ -z "$man_warnings" ] || fail "the manual page warns: $man_warnings"
grep -q -- "--version" "$work/man.txt" || fail "the manual page lacks the options"

# The user's folders, and a user who may write only there. As root the run
# takes the user nobody; otherwise the installation is made read-only.
home=$work/home
config=$work/xdg-config
data=$work/xdg-data
state=$work/xdg-state
mkdir -p "$home" "$config/tarnwick" "$data/tarnwick"
# The null renderer is this user's choice, in the user's settings; the rest
# of the defaults come from the installation at the first start.
sed 's#^UsedRendererDLL *=.*#UsedRendererDLL = Renderers/RendererNull.so#' "$root/share/tarnwick/config/system.ini" \
  >"$config/tarnwick/system.ini"
grep -q 'RendererNull' "$config/tarnwick/system.ini" || printf '[RendererFactory]\nUsedRendererDLL = Renderers/RendererNull.so\n' >>"$config/tarnwick/system.ini"
printf '[UI]\nDev=1\n' >"$config/tarnwick/rk.ini"
printf 'game.skirmish data/maps/samplecity/samplecity.ini 300\n' >"$data/tarnwick/startup.vxscript"
as_user=()
# As root the run takes the user nobody, where nobody can reach the scratch
# folder (a checkout in a private folder keeps it out).
if [ "$(id -u)" -eq 0 ] && setpriv --reuid=nobody --regid=nogroup --clear-groups -- test -x "$root/bin/tarnwick" 2>/dev/null; then
  chown -R nobody "$home" "$config" "$data"
  mkdir -p "$state" && chown nobody "$state"
  as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups --)
else
  chmod -R a-w "$stage"
fi
touch "$work/before-run"

status=0
(cd "$work" && env -u TARNWICK_PROGRAM_DIR HOME="$home" XDG_CONFIG_HOME="$config" XDG_DATA_HOME="$data" \
   XDG_STATE_HOME="$state" ${as_user[@]+"${as_user[@]}"} "$root/bin/tarnwick" >"$work/out.txt" 2>"$work/err.txt") || status=$?
[ ${#as_user[@]} -gt 0 ] || chmod -R u+w "$stage"
[ "$status" -eq 0 ] || { cat "$work/err.txt"; fail "the installed game ended with $status"; }

log=$state/tarnwick/console.log
[ -f "$log" ] || fail "no console log in $state/tarnwick"
grep -q "Game::Run(): 300 steps played past the pre-simulation, quitting" "$log" || { tail -20 "$log"; fail "the skirmish did not play"; }
grep -q "TARNWICK quit properly!" "$log" || fail "no proper quit in the log"
grep -q "^ExitedProperly *= *1" "$config/tarnwick/system.ini" || fail "the settings were not kept in $config/tarnwick"
[ -f "$config/tarnwick/user.ini" ] || fail "no user.ini among the settings"
ls "$data/tarnwick/profiles/"* >/dev/null 2>&1 || fail "no profile in $data/tarnwick/profiles"
if grep -q "cannot write" "$work/err.txt"; then
  cat "$work/err.txt"; fail "the installed game could not write something"
fi
written=$(find "$stage" -newer "$work/before-run" | head -5)
[ -z "$written" ] || fail "the run wrote under the prefix: $written"

# Without a home folder to keep anything in, the game works from the
# installation (here it cannot open its window headless) and says once that
# it keeps nothing, before anything else fails to write.
# (Root without the user nobody could write the installation: not run then.)
if [ ${#as_user[@]} -gt 0 ] || [ "$(id -u)" -ne 0 ]; then
  [ ${#as_user[@]} -gt 0 ] || chmod -R a-w "$stage"
  (cd "$work" && env -u TARNWICK_PROGRAM_DIR -u HOME -u XDG_CONFIG_HOME -u XDG_DATA_HOME -u XDG_STATE_HOME \
     ${as_user[@]+"${as_user[@]}"} "$root/bin/tarnwick" >"$work/out-nohome.txt" 2>"$work/err-nohome.txt") || true
  [ ${#as_user[@]} -gt 0 ] || chmod -R u+w "$stage"
  told=$(grep -c "^TARNWICK: TARNWICK " "$work/err-nohome.txt" || true)
  grep -q "^TARNWICK: TARNWICK there is no home folder" "$work/err-nohome.txt" && [ "$told" -eq 1 ] ||
    { cat "$work/err-nohome.txt"; fail "the player was not told once that nothing is kept"; }
  written=$(find "$stage" -newer "$work/before-run" | head -5)
  [ -z "$written" ] || fail "the run without a home wrote under the prefix: $written"
fi
echo "the installed game played as another user and kept its files in the user's folders"
