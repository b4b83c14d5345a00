#!/usr/bin/env bash
# The real program, in a window of the OpenGL module under an X server of its
# own, starts after a run that did not end properly, so it asks first whether
# to choose another renderer. While that question is on the screen the X
# server goes away: the program must end, as it ends when the X server goes
# away at any other time, with no sanitizer report, rather than run on with
# nobody to see it.
#
# tarnwick-xloss-question-run.sh GAME_DIR WORK
# Exit code 77 (skipped) without Xvfb, xdpyinfo or xwininfo.
set -u
game_dir=$(cd "$1" && pwd) work=$2
for tool in Xvfb xdpyinfo xwininfo; do
  command -v "$tool" >/dev/null || { echo "no $tool: skipped"; exit 77; }
done
PROGRAM= XVFB=
cleanup() {
  [ -n "$PROGRAM" ] && kill -9 "$PROGRAM" 2>/dev/null
  [ -n "$XVFB" ] && kill "$XVFB" 2>/dev/null
  wait 2>/dev/null
}
trap cleanup EXIT
fail() { echo "tarnwick-xloss-question-run: $*" >&2; tail -20 "$work/out.txt" >&2 2>/dev/null; exit 1; }

rm -rf "$work"; mkdir -p "$work/game" "$work/lock"
g=$work/game
ln -s "$game_dir/data" "$g/data"
cp -r "$game_dir/tarnwick" "$game_dir/Renderers" "$game_dir/config" "$g/"
printf '[RendererFactory]\nUsedRendererDLL=Renderers\\RendererOGL.so\n[System]\nExitedProperly=0\n' >"$g/config/system.ini"
printf '[UI]\nDev=1\n' >"$g/config/rk.ini"

# The first free display from :150; the server never resets, so no
# connection of the program's is turned away while it starts.
n=150
for _ in $(seq 1 40); do
  if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then
    Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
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

(cd "$g" && exec env -u TARNWICK_HEADLESS -u SDL_VIDEODRIVER "$g/tarnwick" >"$work/out.txt" 2>&1) &
PROGRAM=$!

# The question is open once its text is out and its box is shown.
shown() { xwininfo -name TARNWICK 2>/dev/null | grep -q IsViewable; }
for _ in $(seq 1 2400); do
  grep -q "didn't exit properly" "$work/out.txt" 2>/dev/null && shown && break
  kill -0 "$PROGRAM" 2>/dev/null || fail "the program ended before it asked"
  sleep 0.1
done
shown || fail "no question shown in four minutes"
command -v import >/dev/null && import -window root "$work/question.png" 2>/dev/null

kill "$XVFB"; wait "$XVFB" 2>/dev/null; XVFB=
# Ending takes a moment; the rest is slack for a crowded machine.
for _ in $(seq 1 2400); do
  kill -0 "$PROGRAM" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$PROGRAM" 2>/dev/null; then
  cpu=$(ps -o pcpu=,rss= -p "$PROGRAM")
  fail "still running four minutes after the X server went away (cpu %, rss kB: $cpu)"
fi
wait "$PROGRAM"; code=$?
PROGRAM=
[ $code -ne 0 ] || fail "exit code 0 with no display left"
grep -q "X connection to :$n broken" "$work/out.txt" || fail "the question's connection did not break"
if grep -qE "AddressSanitizer|LeakSanitizer: detected|runtime error:" "$work/out.txt"; then
  fail "a sanitizer report at the end"
fi
echo "the X server went away under the question: the program ended with code $code"
