#!/usr/bin/env bash
# The map editor as a person works it, through a real X server: the pointer
# moved and the buttons pressed with xdotool, keys typed the same way.
#
#   editor-mouse-walk.sh <built game folder> <scratch folder>
#
# A new 14 x 12 map through the New Map dialog (its boxes clicked, its ini
# chosen in the file dialog), a street painted, two safehouses and two start
# markers placed, saved through the Save dialog, the editor left with Exit
# Kelvo; the map reopened from the command line, its cells checked, exported;
# then a skirmish of 300 steps played on it. It takes several minutes on the
# sanitizer build, so it is run by hand, not by CTest. Exit code 77 (skipped) without
# Xvfb or xdotool. Screenshots stay in the scratch folder.
set -u
GAME=$(cd "$1" && pwd)
WORK=$2
DISPLAY_NAME=${WALK_DISPLAY:-:97}
for tool in Xvfb xdotool xdpyinfo python3; do
  command -v "$tool" >/dev/null || { echo "no $tool: skipped"; exit 77; }
done

rm -rf "$WORK" && mkdir -p "$WORK" && cd "$WORK" || exit 1
WORK=$(pwd)
ln -s "$GAME/data" data
cp -r "$GAME/Renderers" Renderers
cp -r "$GAME/config" config
printf '[RendererFactory]\nUsedRendererDLL=Renderers\\RendererOGL.so\n[System]\nExitedProperly=1\n' >config/system.ini
mkdir -p Custom/walk lock
cp "$GAME/data/maps/little_italy/basemap.ini" Custom/walk/basemap.ini

fail() { echo "FAILED: $*"; tail -20 "$WORK/console.log" 2>/dev/null; cleanup; exit 1; }
PROGRAM=
cleanup() {
  [ -n "$PROGRAM" ] && kill "$PROGRAM" 2>/dev/null
  [ -n "${XVFB:-}" ] && kill "$XVFB" 2>/dev/null
  wait 2>/dev/null
}
trap cleanup EXIT

# -noreset: a server that resets after each last client (xdpyinfo below, the
# renderer's availability check) turns away whoever connects meanwhile, and
# SDL then draws off-screen, out of reach of the pointer and keys.
Xvfb "$DISPLAY_NAME" -screen 0 1280x1024x24 -noreset >xvfb.log 2>&1 &
XVFB=$!
export DISPLAY=$DISPLAY_NAME
for _ in $(seq 1 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
xset m 1/1 1 2>/dev/null

# The window sits in the middle of the screen; the program reads the
# pointer's relative motion, so positions are kept here and reached in steps.
X=0 Y=0
home() {
  for _ in 1 2 3 4 5 6 7 8; do xdotool mousemove_relative -- -400 -400; sleep 0.03; done
  X=0 Y=0
  sleep 0.2
}
to() {
  local dx=$(($1 - X)) dy=$(($2 - Y)) i n sx=0 sy=0 tx ty
  n=$(((${dx#-} > ${dy#-} ? ${dx#-} : ${dy#-}) / 40 + 1))
  for i in $(seq 1 "$n"); do
    tx=$((dx * i / n)) ty=$((dy * i / n))
    xdotool mousemove_relative -- $((tx - sx)) $((ty - sy))
    sx=$tx sy=$ty
    sleep 0.02
  done
  X=$1 Y=$2
  sleep 0.3
}
click() {
  [ $# -ge 2 ] && to "$1" "$2"
  xdotool mousedown 1; sleep 0.15; xdotool mouseup 1; sleep 0.6
}
key() { xdotool key "$@"; sleep 0.4; }
typed() { xdotool type --delay 80 "$1"; sleep 0.4; }
shot() { import -window root -crop 1024x768+128+128 +repage "$WORK/$1.png" 2>/dev/null; }
# Waits for a line in console.log (up to $2 seconds).
await() {
  local i
  for i in $(seq 1 $((${2:-120} * 2))); do
    grep -q -- "$1" console.log 2>/dev/null && return 0
    kill -0 "$PROGRAM" 2>/dev/null || return 1
    sleep 0.5
  done
  return 1
}
# The editor started in the scratch folder with the console lines given
# (editor.vxscript runs them one a frame); ready once its loop runs them.
start() {
  rm -f console.log
  # A blank line would end the script.
  { echo "sys.sensitivity 1"; for line in "${LINES_AT_START[@]}"; do echo "$line"; done
    echo toggletimestampmethod; echo toggletimestampmethod; } >editor.vxscript
  TARNWICK_PROGRAM_DIR=$WORK TARNWICK_LOCK_DIR=$WORK/lock TARNWICK_DISCOVERY_ADDRESS=127.0.0.1 \
    ALSOFT_DRIVERS=null ASAN_OPTIONS=detect_leaks=0 "$GAME/tarnwick" "$@" >run.log 2>&1 &
  PROGRAM=$!
  await "Creating new timestamp when saving" 300 || fail "the editor never ran its start lines"
  sleep 2
  home
}
finished() {
  local i
  for i in $(seq 1 "${1:-60}"); do kill -0 "$PROGRAM" 2>/dev/null || break; sleep 1; done
  kill -0 "$PROGRAM" 2>/dev/null && return 1
  wait "$PROGRAM"
  local code=$?
  PROGRAM=
  return $code
}

# Window pixels of the editor's controls (1024 x 768).
NEW_MAP="910 732" SAVE_MAP="980 750" EXIT_KELVO="910 750"
WIDTH_BOX="405 347" HEIGHT_BOX="485 347" SELECT_INI="395 378"
NAME_BOX="552 502" FILE_OK="587 529"

# --- A new map through the New Map dialog -----------------------------------
LINES_AT_START=()
start -editor
shot 01-start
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
click $FILE_OK
sleep 2
shot 04-new

# --- Streets, two safehouses, two start markers -----------------------------
# Ground_General (four groups on): its first object is the street.
key j; key j; key j; key j
to 300 300; click 300 300; click 380 300; click 460 300
shot 05-street
# Buildings again; the list holds the fronts, the safehouse is the fifth.
key h; key h; key h; key h
for _ in 1 2 3 4; do key n; done
shot 06-safehouse
click 300 450
click 700 450
shot 07-safehouses
# One start marker before each safehouse's door, on the street.
key 3
key b
click 320 545
key b
click 760 545
shot 08-markers

# --- Saved through the Save dialog, the editor left -------------------------
click $SAVE_MAP
click $NAME_BOX; typed Custom; key Return
typed walk; key Return
typed walk
shot 09-save
click $FILE_OK
sleep 3
shot 10-saved
[ -f Custom/walk/walk.kvl ] || fail "the Save dialog wrote no Custom/walk/walk.kvl"
click $EXIT_KELVO
finished 60 || fail "Exit Kelvo did not end the editor"

# --- Reopened from the command line, its cells, the export ------------------
# The export through the console, after the load from the command line.
LINES_AT_START=("savemap Custom/walk/walk.kvl")
start Custom/walk/walk.kvl
shot 11-reopened
grep -q "ERROR" console.log && fail "the map did not reopen"
click $EXIT_KELVO
finished 60 || fail "the reopened editor did not end"
[ -f Custom/walk/walk.rkm ] && [ -f Custom/walk/walk.vis ] || fail "no tile map or visibility file"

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
    owner = struct.unpack_from('<ii', rec, 1 + 4 + 8 + 8 + 200 + 4 + 4)
    records.append((building, obj, slot0, owner))
mains = [i for i, r in enumerate(records) if r[0] and r[3][0] == -1]
streets = [i for i, r in enumerate(records) if not r[0] and r[2] == 5000]
problems = []
if magic != b'KMAP': problems.append('magic %r' % magic)
if not ini.endswith('basemap.ini'): problems.append('ini %s' % ini)
if (width, height) != (14, 12): problems.append('size %dx%d' % (width, height))
if sorted(records[i][1] for i in mains) != [10, 10, 11, 11]: problems.append('main cells %s' % [records[i][1] for i in mains])
if sum(1 for k in kinds if k) != 16: problems.append('%d building cells' % sum(1 for k in kinds if k))
if len(streets) < 3: problems.append('%d street cells' % len(streets))
for i, r in enumerate(records):
    if r[0] and r[3][0] != -1 and not (0 <= r[3][0] < width and 0 <= r[3][1] < height):
        problems.append('cell %d owned from outside' % i)
print('cells:', width, 'x', height, 'mains', mains, 'streets', streets, problems or 'ok')
sys.exit(1 if problems else 0)
EOF

# --- A skirmish of 300 steps on it ------------------------------------------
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
; Without the standard setup: on a map this small the computer's gunmen kill
; the player's boss within the first seconds, and a game whose boss is dead
; plays no further steps.
Setup=

[Startup]
SimulationSteps=16
SplashDelay=0
EOF
printf '[Startup]\nSplashDelay=0\n' >config/user.ini
printf '\n[UI]\nDev=1\n' >>config/rk.ini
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
echo "walk done"
