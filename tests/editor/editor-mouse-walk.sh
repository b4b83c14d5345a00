#!/usr/bin/env bash
# The map editor as a person works it, through a real X server: the pointer
# moved and the buttons pressed with xdotool, keys typed the same way.
#
#   editor-mouse-walk.sh <built game folder> <scratch folder> [make] [reopen] [play] [menus]
#
# make:   a new 14 x 12 map through the New Map dialog (its boxes clicked, its
#         ini chosen in the file dialog), streets painted, two safehouses (one
#         turned to face the other way) and two start markers placed, saved
#         through the Save dialog, the editor left with Exit Kelvo; the saved
#         cells checked.
# reopen: the saved map opened from the command line and exported again.
# play:   a skirmish of 300 steps on it with the standard set-up, started
#         from the console as the skirmish screen starts it, without a window;
#         both bosses start before their own safehouses' doors and live.
# menus:  the same map chosen on the skirmish screen and started with the
#         mouse, in the window; both bosses seen near step 300, the game left.
# With no part named all four run in turn; each later part needs the scratch
# folder the earlier ones left. Exit code 77 (skipped) without Xvfb, xdotool,
# xdpyinfo or python3. Screenshots (with ImageMagick's import) stay in the
# scratch folder.
#
# The program is never waited on for a set time: after each input the walk
# waits until the window shows a frame drawn after it (the pointer drawn at
# its new place), or for the sign the step leaves (a line in console.log, the
# helper count, the map size or a list at the top that changes, a file, the
# program's end); the menus are first watched until their opening slide has
# come to rest.
set -u
LOOK=$(cd "$(dirname "${BASH_SOURCE[0]}")/../support" && pwd)/x-walk-look.py
GAME=$(cd "$1" && pwd)
WORK=$2
shift 2
PARTS=("$@")
[ ${#PARTS[@]} -eq 0 ] && PARTS=(make reopen play menus)
for tool in Xvfb xdotool xdpyinfo python3; do
  command -v "$tool" >/dev/null || { echo "no $tool: skipped"; exit 77; }
done

PROGRAM=
XVFB=
cleanup() {
  [ -n "$PROGRAM" ] && kill "$PROGRAM" 2>/dev/null
  [ -n "$XVFB" ] && kill "$XVFB" 2>/dev/null
  wait 2>/dev/null
}
trap cleanup EXIT
fail() { echo "FAILED: $*"; tail -20 "$WORK/console.log" 2>/dev/null; exit 1; }

if [ "${PARTS[0]}" = make ]; then
  rm -rf "$WORK"
fi
mkdir -p "$WORK" && cd "$WORK" || exit 1
WORK=$(pwd)
if [ "${PARTS[0]}" = make ]; then
  ln -s "$GAME/data" data
  cp -r "$GAME/Renderers" Renderers
  cp -r "$GAME/config" config
  mkdir -p Custom/walk lock
  cp "$GAME/data/maps/little_italy/basemap.ini" Custom/walk/basemap.ini
fi
printf '[RendererFactory]\nUsedRendererDLL=Renderers\\RendererOGL.so\n[System]\nExitedProperly=1\n' >config/system.ini

# The server, the pointer's moves and the screenshots are the walks' own
# (the pointer is nudged within a cell of the map, so a held button places
# nothing more); the editor's window stands in the middle of the screen.
. "$(dirname "${BASH_SOURCE[0]}")/../support/x-walk-support.sh"
start_x() { [ -n "$XVFB" ] || start_own_x 140; }
WIN_X=128 WIN_Y=128
PY=python3
[ -x /usr/bin/python3 ] && PY=/usr/bin/python3

# A click on a control: pressed and released in one go (the controls take
# both in the same frame).
click() {
  [ $# -ge 2 ] && to "$1" "$2"
  xdotool click 1
  caught_up
}
# A click on the map: the map reads the button as held from frame to frame,
# so it is held over two frames drawn.
place() {
  to "$1" "$2"
  xdotool mousedown 1
  caught_up
  xdotool mouseup 1
  caught_up
}
# A helper put down: held until the helper count shows it.
put_down() {
  to "$1" "$2"
  changes $HELPER_COUNT -- xdotool mousedown 1 || { xdotool mouseup 1; fail "no helper was put down at ($X, $Y)"; }
  xdotool mouseup 1
  caught_up
}
key() { xdotool key "$@"; caught_up; }
typed() { xdotool type --delay 30 "$1"; caught_up; }
# Waits for a line of console.log that matches a pattern (up to $2 seconds).
await_match() {
  local i
  for i in $(seq 1 $((${2:-120} * 10))); do
    grep -q -- "$1" console.log 2>/dev/null && return 0
    kill -0 "$PROGRAM" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}
# The editor started in the scratch folder with the console lines given
# (editor.vxscript runs them one a frame); ready once its loop runs them.
start() {
  start_x
  rm -f console.log
  # A blank line would end the script.
  { echo "sys.sensitivity 1"; for line in "${LINES_AT_START[@]}"; do echo "$line"; done
    echo toggletimestampmethod; echo toggletimestampmethod; } >editor.vxscript
  TARNWICK_PROGRAM_DIR=$WORK TARNWICK_LOCK_DIR=$WORK/lock TARNWICK_DISCOVERY_ADDRESS=127.0.0.1 \
    ALSOFT_DRIVERS=null ASAN_OPTIONS=detect_leaks=0 "$GAME/tarnwick" "$@" >run.log 2>&1 &
  PROGRAM=$!
  await_match "Creating new timestamp when saving" 300 || fail "the editor never ran its start lines"
  home
}
finished() {
  local i
  for i in $(seq 1 $((${1:-60} * 10))); do kill -0 "$PROGRAM" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$PROGRAM" 2>/dev/null && return 1
  wait "$PROGRAM"
  local code=$?
  PROGRAM=
  return $code
}

# Window pixels of the editor's controls (1024 x 768), and of the readouts
# that show a step was taken: the cell under the pointer's tile id, the
# helper count, the map size, the lists at the top.
NEW_MAP="910 732" SAVE_MAP="980 750" EXIT_KELVO="910 750"
WIDTH_BOX="405 347" HEIGHT_BOX="485 347" SELECT_INI="395 378"
NAME_BOX="552 502" FILE_OK="587 529"
HELPER_COUNT="505 687 200 20" MAP_SIZE="860 638 160 20"
GROUP_LIST="120 5 200 24" OBJECT_LIST="330 5 300 24"

# Steps a list at the top with a key and waits until the list shows it.
step() {
  local region=$1
  shift
  changes $region -- xdotool key "$@" || fail "the list did not change for $*"
  caught_up
}

make_map() {
  LINES_AT_START=()
  start -editor
  shot 01-start
  # --- A new map through the New Map dialog --------------------------------
  click $NEW_MAP
  click $WIDTH_BOX; typed 14
  click $HEIGHT_BOX; typed 12
  shot 02-new-map
  click $SELECT_INI
  # The ini dialog opens in the game folder: into Custom/walk, then the ini.
  click $NAME_BOX; typed Custom; key Return
  typed walk; key Return
  typed basemap.ini
  shot 03-ini
  to $FILE_OK
  changes $MAP_SIZE -- xdotool click 1 || fail "the New Map dialog made no new map"
  caught_up
  shot 04-new

  # --- Streets, two safehouses, two start markers --------------------------
  # Ground_General (four groups on): its first object is the street.
  for _ in 1 2 3 4; do step "$GROUP_LIST" j; done
  place 310 300; place 380 300; place 470 300
  shot 05-street
  # Buildings again; the list holds the fronts, the safehouse is the fifth.
  for _ in 1 2 3 4; do step "$GROUP_LIST" h; done
  for _ in 1 2 3 4; do step "$OBJECT_LIST" n; done
  shot 06-safehouse
  # One at the bottom left with its door to the bottom edge; the other at the
  # top right turned round, its door to the top edge, out of the first's sight.
  place 310 450
  key Right; key Right
  place 688 149
  shot 07-safehouses
  # One start marker before each safehouse's door.
  key 3
  key b
  put_down 320 545
  key b
  put_down 650 81
  shot 08-markers

  # --- Saved through the Save dialog, the editor left ----------------------
  click $SAVE_MAP
  click $NAME_BOX; typed Custom; key Return
  typed walk; key Return
  typed walk
  shot 09-save
  click $FILE_OK
  local i
  for i in $(seq 1 300); do [ -f Custom/walk/walk.kvl ] && [ -f Custom/walk/walk.vis ] && break; sleep 0.1; done
  [ -f Custom/walk/walk.kvl ] || fail "the Save dialog wrote no Custom/walk/walk.kvl"
  caught_up
  shot 10-saved
  # The editor ends at the click: no frame to wait for.
  to $EXIT_KELVO; xdotool click 1
  finished 60 || fail "Exit Kelvo did not end the editor"

  python3 - Custom/walk/walk.kvl <<'EOF' || fail "the saved cells"
import struct, sys
data = open(sys.argv[1], 'rb').read()
at = 0
def take(fmt):
    global at
    value = struct.unpack_from('<' + fmt, data, at)
    at += struct.calcsize('<' + fmt)
    return value
n, = take('i'); magic = data[at:at + n]; at += n
n, = take('i'); ini = data[at:at + n].decode(); at += n
width, height = take('ii')
kinds = data[at:at + width * height]; at += width * height
records = []
for i in range(width * height):
    rec = data[at:at + 291]; at += 291
    building, obj = struct.unpack_from('<bi', rec, 0)
    slot0, = struct.unpack_from('<i', rec, 1 + 4 + 8 + 8)
    owner = struct.unpack_from('<ii', rec, 229)
    turn, = struct.unpack_from('<i', rec, 237)
    records.append((building, obj, slot0, owner, turn))
mains = {(i % width, i // width): (r[1], r[4]) for i, r in enumerate(records) if r[0] and r[3][0] == -1}
streets = [i for i, r in enumerate(records) if not r[0] and r[2] == 5000]
problems = []
if magic != b'KMAP': problems.append('magic %r' % magic)
if not ini.endswith('basemap.ini'): problems.append('ini %s' % ini)
if (width, height) != (14, 12): problems.append('size %dx%d' % (width, height))
# The fronts and their back buildings: two unturned, two turned round.
want = {(3, 9): (10, 0), (3, 7): (11, 0), (11, 2): (10, 2), (11, 4): (11, 2)}
if mains != want: problems.append('main cells %s' % sorted(mains.items()))
if sum(1 for k in kinds if k) != 16: problems.append('%d building cells' % sum(1 for k in kinds if k))
if len(streets) < 3: problems.append('%d street cells' % len(streets))
for i, r in enumerate(records):
    if r[0] and r[3][0] != -1 and (r[3][0], r[3][1]) not in mains:
        problems.append('cell %d owned by %s, no main cell' % (i, r[3]))
print('cells:', width, 'x', height, 'mains', sorted(mains.items()), 'streets', streets, problems or 'ok')
sys.exit(1 if problems else 0)
EOF
}

reopen_map() {
  [ -f Custom/walk/walk.kvl ] || fail "no map made"
  rm -f Custom/walk/walk.rkm Custom/walk/walk.vis Custom/walk/walk_lobby.png
  # The export through the console, after the load from the command line.
  LINES_AT_START=("savemap Custom/walk/walk.kvl")
  start Custom/walk/walk.kvl
  shot 11-reopened
  grep -q "ERROR" console.log && fail "the map did not reopen"
  grep -q "dropped" console.log && fail "the reopened map lost cells"
  [ -f Custom/walk/walk.rkm ] && [ -f Custom/walk/walk.vis ] || fail "no tile map or visibility file"
  # The skirmish screen shows it for the map, whose ini names no picture.
  [ -s Custom/walk/walk_lobby.png ] || fail "no picture of the map for the skirmish screen"
  to $EXIT_KELVO; xdotool click 1
  finished 60 || fail "the reopened editor did not end"
}

# The map ini beside the map, as the README tells a map maker to write it, and
# a world script that says, near step 300, where each family's boss stands and
# how he is.
write_map_ini() {
  [ -f Custom/walk/walk.rkm ] || fail "no map exported"
  cat >Custom/walk/map.ini <<'EOF'
[Maps]
TileMap=Custom/walk/walk.rkm

[Lobby]
Type=SKIRMISH
Area=Custom
Name=Walk
Setup=Own Safehouse
AutoAddComputerSlots=1

[Logic]
NumPlayers=2
Setup=data/lua/mapsetup/stdsetup.lua
WorldScript=Custom/walk/bosses.lua

[Startup]
SimulationSteps=16
SplashDelay=0
EOF
  # Near the end of the game: where each family's boss stands and how he is.
  cat >Custom/walk/bosses.lua <<'EOF'
for i = 1, 280 do
  vx.wait()
end
local families = family.getfamilies()
local k = 0
while families[k] ~= nil do
  local f = families[k]
  local capo = family.getcapo(f)
  if capo ~= nil then
    local x, z = character.getposition(capo)
    -- The standard set-up bought the family the safehouse by its marker and
    -- put the boss three units out before its door: at (12, 18) in the
    -- safehouse's own frame, whichever way it is turned.
    local where = "owns no safehouse"
    local house = util.getnearestbuilding(x, z, "SAFEHOUSE", nil, f)
    if house ~= nil then
      local lx, ly = building.worldtobuilding(house, x, z)
      where = string.format("at (%.0f, %.0f) of his own safehouse", lx or -99, ly or -99)
      if lx ~= nil and math.abs(lx - 12) <= 3 and math.abs(ly - 18) <= 3 then
        where = where .. ", before its door"
      end
    end
    vx.cprint(string.format("walk: boss of family %d at (%.0f, %.0f), life %s, %s", k, x, z,
                            tostring(character.getlife(capo)), where))
  end
  k = k + 1
end
EOF
  # The settings the program wrote (its [Player] names the profile it made on
  # the first run) stay: a user.ini written anew would make it start another.
  grep -q '^\[Startup\]' config/user.ini 2>/dev/null || printf '[Startup]\nSplashDelay=0\n' >>config/user.ini
  grep -q '^Dev=1' config/rk.ini || printf '\n[UI]\nDev=1\n' >>config/rk.ini
}

both_bosses_live() {
  grep "walk: boss" console.log
  [ "$(grep -c "walk: boss of family [01] at .*, life [1-9][0-9]*, .*, before its door" console.log)" = 2 ] ||
    fail "the bosses did not both start before their own safehouses and live"
}

play_map() {
  write_map_ini
  echo "game.skirmish Custom/walk/map.ini 300" >startup.vxscript
  # The game itself needs no window here: the null renderer plays it faster.
  printf '[RendererFactory]\nUsedRendererDLL=Renderers\\RendererNull.so\n[System]\nExitedProperly=1\n' >config/system.ini
  rm -f console.log
  TARNWICK_HEADLESS=1 TARNWICK_PROGRAM_DIR=$WORK TARNWICK_LOCK_DIR=$WORK/lock TARNWICK_DISCOVERY_ADDRESS=127.0.0.1 \
    ALSOFT_DRIVERS=null ASAN_OPTIONS=detect_leaks=0 "$GAME/tarnwick" >game.log 2>&1 &
  PROGRAM=$!
  finished 600 || fail "the skirmish did not end by itself"
  grep -q "300 steps played past the pre-simulation" console.log || fail "the skirmish did not play 300 steps"
  grep -q "TARNWICK quit properly" console.log || fail "the skirmish did not quit properly"
  grep -q "was killed by" console.log && fail "a boss died in the first 300 steps: $(grep 'was killed by' console.log)"
  # The standard set-up started both families, and both bosses live.
  both_bosses_live
}

# Types a console line and waits until the console shows it run; while the
# menus are still opening the keys may go unread, so it is typed again.
console_line() {
  local tries
  for tries in $(seq 1 10); do
    xdotool key grave
    xdotool type --delay 30 "$1"
    xdotool key Return
    xdotool key grave
    # Typed again only when the console never showed it: a key read by the
    # menus instead. The wait is long so that a slow frame is not taken for it.
    await_match "^# $1" 30 && return 0
  done
  fail "the console did not run $1"
}

# The made map chosen on the skirmish screen and started with its button, as a
# player does it; the game left through the console once both bosses were
# seen near step 300.
menus_map() {
  write_map_ini
  rm -f startup.vxscript console.log
  printf '[RendererFactory]\nUsedRendererDLL=Renderers\\RendererOGL.so\n[System]\nExitedProperly=1\n' >config/system.ini
  start_x
  TARNWICK_PROGRAM_DIR=$WORK TARNWICK_LOCK_DIR=$WORK/lock TARNWICK_DISCOVERY_ADDRESS=127.0.0.1 \
    ALSOFT_DRIVERS=null ASAN_OPTIONS=detect_leaks=0 "$GAME/tarnwick" >run.log 2>&1 &
  PROGRAM=$!
  # The menus open with their panels sliding in and answer no press before
  # the opening has ended, which the game tells in its log.
  await_match "the menus are open" 300 || fail "the game's menus never finished opening"
  # Keys only once the program has the input (it holds the pointer then) and
  # draws: a key read by the menus instead of the console could start or end
  # anything. Then the pointer's pixels are made window pixels.
  home
  console_line "sys.sensitivity 1"
  home
  shot 12-menu
  # The menu buttons answer a press seen in a frame after the pointer came
  # over them: each is held over two frames drawn, as the map's cells are.
  place 443 20      # SINGLEPLAYER
  place 443 86      # SKIRMISH
  shot 13-skirmish
  # The custom maps come after the shipped ones and ours is the only one:
  # the next-map arrow, pressed until the list ends (it stops at the last),
  # brings it up.
  for _ in 1 2 3 4 5 6; do
    place 474 560
  done
  shot 14-walk
  to 795 523; xdotool mousedown 1; caught_up; xdotool mouseup 1   # start
  await_match "walk: boss of family 1" 300 || fail "the game on the made map did not reach step 300"
  shot 15-game
  both_bosses_live
  grep -q "was killed by" console.log && fail "a boss died: $(grep 'was killed by' console.log)"
  # The headless game of the play part made the folder's one profile; this
  # start found it again.
  [ "$(ls profiles/*.pro 2>/dev/null | grep -vc hiscore)" = 1 ] || fail "profiles made anew: $(ls profiles)"
  xdotool key grave; xdotool type --delay 30 "sys.quit"; xdotool key Return
  finished 120 || fail "the game did not quit"
  grep -q "TARNWICK quit properly" console.log || fail "the game did not quit properly"
}

for part in "${PARTS[@]}"; do
  case $part in
    make) make_map ;;
    reopen) reopen_map ;;
    play) play_map ;;
    menus) menus_map ;;
    *) fail "no part $part" ;;
  esac
done
echo "walk done: ${PARTS[*]}"
