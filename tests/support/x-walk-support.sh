# Sourced by the walks that drive the real program through an X server of
# their own with xdotool: the server, waits on the console, screenshots, and
# the pointer moved and pressed as a hand moves and presses it. The walk
# defines fail, G (the game folder), PROGRAM (once started), PY and LOOK (the
# frame-change looker) and WORK before it calls these.

# An X server of its own, the first free display from :$1 on; it never
# resets. WALK_DISPLAY (":N") names the one display to use instead.
start_own_x() {
  local n=$1 tries=40
  if [ -n "${WALK_DISPLAY:-}" ]; then n=${WALK_DISPLAY#:}; tries=1; fi
  XVFB=
  for _ in $(seq 1 "$tries"); do
    if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then
      Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp -noreset >xvfb.log 2>&1 &
      XVFB=$!
      for _ in $(seq 1 300); do
        DISPLAY=:$n xdpyinfo >/dev/null 2>&1 && break
        kill -0 "$XVFB" 2>/dev/null || break
        sleep 0.05
      done
      DISPLAY=:$n xdpyinfo >/dev/null 2>&1 && break
      kill "$XVFB" 2>/dev/null; wait "$XVFB" 2>/dev/null; XVFB=
    fi
    n=$((n + 1))
  done
  [ -n "$XVFB" ] || fail "no X server could be started"
  export DISPLAY=:$n
  xset m 1/1 1 2>/dev/null
}

# Waits for the count'th line of console.log holding the text (up to $3 seconds).
await() {
  local text=$1 count=${2:-1} i
  for i in $(seq 1 $((${3:-240} * 10))); do
    [ "$(grep -acF -- "$text" "$G/console.log" 2>/dev/null || true)" -ge "$count" ] 2>/dev/null && return 0
    kill -0 "$PROGRAM" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}
WIN_X=0 WIN_Y=0 X=0 Y=0
changes() { "$PY" "$LOOK" "${PROGRAM:-$$}" "$WIN_X" "$WIN_Y" "$@"; }
shot() { command -v import >/dev/null || return 0; import -window root -crop 1024x768+$WIN_X+$WIN_Y +repage "$WORK/$1.png" 2>/dev/null; }
# The program has drawn a frame after the input sent so far: the pointer it
# draws is nudged and looked for at its new place.
caught_up() {
  local dx=6 x y
  [ "$X" -gt 900 ] && dx=-6
  for _ in 1 2; do
    x=$((X < 24 ? 0 : X - 24)); y=$((Y < 24 ? 0 : Y - 24))
    changes "$x" "$y" 64 64 -- xdotool mousemove_relative -- "$dx" 0 ||
      fail "the program drew no frame after the input (at $X, $Y)"
    X=$((X + dx)); dx=$((-dx))
  done
}
# The pointer to the window's top-left corner, where the program clamps it.
home() {
  local i where
  for i in $(seq 1 300); do
    for _ in 1 2 3 4 5 6 7 8; do xdotool mousemove_relative -- -400 -400; sleep 0.02; done
    where=$(xdotool getmouselocation 2>/dev/null | cut -d' ' -f1-2)
    [ "$where" = "x:$WIN_X y:$WIN_Y" ] && break
    xdotool mousemove $((WIN_X + 512)) $((WIN_Y + 384))
    kill -0 "$PROGRAM" 2>/dev/null || fail "the program ended before it took the pointer"
    sleep 0.1
  done
  [ "$where" = "x:$WIN_X y:$WIN_Y" ] || fail "the pointer never reached the window's corner (at $where)"
  X=0 Y=0
  caught_up
}
# The pointer to window pixel (x, y) in small relative steps, as a hand moves.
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
  caught_up
}
# A press held as a hand holds it; one in the same instant as its release
# can be lost between two frames.
click() { to "$1" "$2"; xdotool mousedown "${3:-1}"; sleep 0.2; xdotool mouseup "${3:-1}"; }

# The in-game walks' start: the tools checked (77, skipped, without one), the
# scratch folder made anew with a copy of the built game folder in it ($G),
# the program and the server killed at the end, the window's renderer, the
# developer keys and a one-time instant start set. A walk that wants more on
# a failure defines its own fail before calling this.
#   begin_game_walk <built game folder> <scratch folder>
begin_game_walk() {
  LOOK=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/x-walk-look.py
  GAME=$(cd "$1" && pwd)
  WORK=$2
  local tool
  for tool in Xvfb xdotool xdpyinfo xwininfo python3; do
    command -v "$tool" >/dev/null || { echo "no $tool: skipped"; exit 77; }
  done
  PY=python3
  [ -x /usr/bin/python3 ] && PY=/usr/bin/python3
  PROGRAM= XVFB=
  trap end_game_walk_processes EXIT
  declare -F fail >/dev/null || fail() { echo "FAILED: $*"; tail -20 "$G/console.log" 2>/dev/null; exit 1; }
  rm -rf "$WORK"; mkdir -p "$WORK/lock" && cd "$WORK" || exit 1
  WORK=$(pwd)
  G=$WORK/game
  cp -r "$GAME" "$G"
  printf '[RendererFactory]\nUsedRendererDLL=Renderers\\RendererOGL.so\n[System]\nExitedProperly=1\n' >"$G/config/system.ini"
  printf '\n[UI]\nDev=1\n' >>"$G/config/rk.ini"
  grep -q '^\[Startup\]' "$G/config/user.ini" && fail "the shipped user settings have a start section of their own"
  printf '\n[Startup]\nInstantStart=1\nSplashDelay=0\n' >>"$G/config/user.ini"
}
end_game_walk_processes() {
  [ -n "$PROGRAM" ] && kill "$PROGRAM" 2>/dev/null
  [ -n "$XVFB" ] && kill "$XVFB" 2>/dev/null
  wait 2>/dev/null
}

# The instant start plays a skirmish on the map ini (a path in the game folder).
instant_start_map() {
  rm -f "$G/data/lua/dev/instantstart.lua"
  printf 'vx.consolecommand("game.skirmish %s")\n' "$1" >"$G/data/lua/dev/instantstart.lua"
}

# The program started in the copy on a server of its own from display :$1
# on, until the menus have opened; a second start keeps the walk's server.
start_walk_program() {
  if [ -z "${XVFB:-}" ] || ! kill -0 "$XVFB" 2>/dev/null; then start_own_x "$1"; fi
  # The last start's log would answer for this one.
  rm -f "$G/console.log"
  (cd "$G" && exec env -u TARNWICK_HEADLESS TARNWICK_LOCK_DIR="$WORK/lock" TARNWICK_DISCOVERY_ADDRESS=127.0.0.1 \
    ALSOFT_DRIVERS=null ASAN_OPTIONS=detect_leaks=0 "$G/tarnwick" >"$WORK/run.log" 2>&1) &
  PROGRAM=$!
  await "MainMenu::EndOpening(): the menus are open" 1 300 || fail "the menus never opened"
}

# The window's place on the screen: its 1024 x 768 client area.
find_window() {
  local place
  place=$(xwininfo -root -tree 2>/dev/null | grep -m1 ' 1024x768+' | sed 's/.* +\(-\{0,1\}[0-9]*\)+\(-\{0,1\}[0-9]*\)$/\1 \2/')
  read -r WIN_X WIN_Y <<<"$place"
  [ -n "${WIN_X:-}" ] && [ -n "${WIN_Y:-}" ] || fail "no window of the program's: $(xwininfo -root -tree | grep -i tarnwick)"
}

# Window pixels become pointer pixels: the profile's sensitivity (about 1.9)
# is set through the console, whose echo of the line says it was taken.
pointer_one_to_one() {
  xdotool key grave; xdotool type --delay 30 "sys.sensitivity 1"; xdotool key Return
  await "# sys.sensitivity 1" 1 60 || fail "the console did not take the line"
  xdotool key grave
}

# The program quit from its console: it ends by itself with code 0, its
# closing line last and no sanitizer report.
quit_walk_program() {
  local code
  xdotool key grave; xdotool type --delay 30 "sys.quit"; xdotool key Return
  for _ in $(seq 1 1200); do kill -0 "$PROGRAM" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$PROGRAM" 2>/dev/null && fail "sys.quit did not end the program"
  wait "$PROGRAM"; code=$?
  PROGRAM=
  [ $code -eq 0 ] || fail "exit code $code"
  tail -1 "$G/console.log" | grep -q "TARNWICK quit properly!" || fail "no closing line"
  if grep -qE "AddressSanitizer|runtime error:" "$WORK/run.log"; then
    fail "a sanitizer report: $(grep -m1 -E "AddressSanitizer|runtime error:" "$WORK/run.log")"
  fi
}

# A custom map as a map made in the editor lies: Custom/<name>/map.ini, a
# copy of the shipped map's ini whose set-up is Custom/<name>/setup.lua (the
# walk writes that).
#   custom_map_of <name> <shipped map ini, in the game folder> <what the map is called>
custom_map_of() {
  mkdir -p "$G/Custom/$1"
  sed "s|^Setup=data/lua/mapsetup/stdsetup.lua|Setup=Custom/$1/setup.lua|" "$G/$2" >"$G/Custom/$1/map.ini"
  grep -q "^Setup=Custom/$1/setup.lua" "$G/Custom/$1/map.ini" || fail "the $3 names no standard set-up"
}
