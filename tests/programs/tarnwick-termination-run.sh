#!/usr/bin/env bash
# The real program, headless, told to end from outside (a kill, the desktop
# session closing) in the main menu, while a skirmish loads and deep in its
# play: each time it must end within seconds, as a click on the window's
# close button ends it, with exit code 0 and the closing line in its console
# log. Started without a
# display to draw on, it must say so and end rather than run with no window.
#
# tarnwick-termination-run.sh GAME_DIR WORK
set -u
game_dir=$1 work=$2
fail() { echo "tarnwick-termination-run: $*" >&2; exit 1; }

run_case() {
  local name=$1 script=$2 marker=$3 signal=$4 prepare=${5:-}
  local g=$work/$name/game
  rm -rf "$work/$name"; mkdir -p "$work/$name"
  cp -r "$game_dir" "$g"
  # What the case needs in its game folder beyond the shipped one.
  [ -z "$prepare" ] || (cd "$g" && eval "$prepare")
  printf '[RendererFactory]\nUsedRendererDLL=Renderers\\RendererNull.so\n' >"$g/config/system.ini"
  printf '[UI]\nDev=1\n' >"$g/config/rk.ini"
  printf '%s\n' "$script" >"$g/startup.vxscript"
  (cd "$work/$name" && exec "$g/tarnwick" >"$work/$name/out.txt" 2>&1) &
  local pid=$!
  # Waits for the state the request must meet, however slowly the machine gets there.
  local i
  for i in $(seq 1 2400); do
    grep -q "$marker" "$g/console.log" 2>/dev/null && break
    kill -0 $pid 2>/dev/null || fail "$name: the program ended before \"$marker\""
    sleep 0.1
  done
  grep -q "$marker" "$g/console.log" || { kill -9 $pid; fail "$name: no \"$marker\" in four minutes"; }
  kill -"$signal" $pid
  local sent=$(date +%s%N)
  # Two seconds is what a person waits; the rest is slack for a crowded machine.
  for i in $(seq 1 200); do kill -0 $pid 2>/dev/null || break; sleep 0.05; done
  if kill -0 $pid 2>/dev/null; then
    kill -9 $pid; wait $pid 2>/dev/null
    fail "$name: SIG$signal not obeyed within 10 seconds"
  fi
  wait $pid; local code=$?
  [ $code -eq 0 ] || fail "$name: exit code $code after SIG$signal\n$(tail -5 "$g/console.log")"
  tail -1 "$g/console.log" | grep -q "TARNWICK quit properly!" ||
    fail "$name: no closing line after SIG$signal\n$(tail -5 "$g/console.log")"
  echo "$name: ended on SIG$signal in $(( ($(date +%s%N) - sent) / 1000000 )) ms"
  # Each case's copy of the game is some 200 MB; a failed one is kept to look at.
  rm -rf "$g"
}

run_case menu "" "Welcome to" TERM
run_case menu-interrupt "" "Welcome to" INT
run_case loading "game.skirmish data/maps/samplecity/samplecity.ini 100000" "Loading 90%" TERM
# Deep in play: a world script says when the game has played 200 steps past
# a pre-simulation of 100, and the signal comes only then, so it finds the
# world step running rather than the last loading screen.
deep_play() {
  sed -e 's|^SimulationSteps=.*|SimulationSteps=100|' -e 's|^SplashDelay=.*|SplashDelay=0|' \
      -e 's|^\[Logic\]$|[Logic]\nWorldScript=data/maps/samplecity/deepplay.lua|' \
      data/maps/samplecity/samplecity.ini >data/maps/samplecity/playing.ini
  cat >data/maps/samplecity/deepplay.lua <<'LUA'
while rk.gettimestep() < 300 do vx.wait() end
vx.cprint("deep in play at step " .. rk.gettimestep())
while true do vx.wait() end
LUA
}
run_case playing "game.skirmish data/maps/samplecity/playing.ini 100000" "deep in play at step" TERM deep_play
run_case playing-interrupt "game.skirmish data/maps/samplecity/playing.ini 100000" "deep in play at step" INT deep_play

# No display: the OpenGL module must refuse SDL's off-screen fallback, and the
# program end with the reason instead of running unseen.
g=$work/nodisplay/game
rm -rf "$work/nodisplay"; mkdir -p "$work/nodisplay"
cp -r "$game_dir" "$g"
printf '[RendererFactory]\nUsedRendererDLL=Renderers\\RendererOGL.so\n' >"$g/config/system.ini"
(cd "$work/nodisplay" && exec env -u DISPLAY -u WAYLAND_DISPLAY -u TARNWICK_HEADLESS -u SDL_VIDEODRIVER \
  timeout -s KILL 240 "$g/tarnwick" >"$work/nodisplay/out.txt" 2>&1)
code=$?
[ $code -ne 137 ] || fail "nodisplay: still running after four minutes without a display"
[ $code -ne 0 ] || fail "nodisplay: exit code 0 without a window\n$(tail -5 "$work/nodisplay/out.txt")"
grep -q "no display to open the window on" "$work/nodisplay/out.txt" ||
  fail "nodisplay: the reason is not told\n$(tail -5 "$work/nodisplay/out.txt")"
echo "nodisplay: ended with code $code and the reason"
rm -rf "$g"
