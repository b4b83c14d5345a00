# Sourced by the walks that drive the real program through an X server of
# their own with xdotool: the server, waits on the console, screenshots, and
# the pointer moved and pressed as a hand moves and presses it. The walk
# defines fail, G (the game folder), PROGRAM (once started), PY and LOOK (the
# frame-change looker) and WORK before it calls these.

# An X server of its own, the first free display from :$1 on; it never
# resets.
start_own_x() {
  local n=$1
  XVFB=
  for _ in $(seq 1 40); do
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
