#!/usr/bin/env bash
# The real program, headless, records a skirmish on the sample city with its
# computer players from the console ("start_recording" before
# "game.skirmish"), then a second start plays the recording back
# ("play_recording") and must end on the same world digest at the same step.
# The first half of the steps is the city's pre-simulation, which runs as
# fast as the machine goes; the computer players wake 120 steps after it and
# play the rest in real time (a step is 64 ms).
#
# tarnwick-recording-run.sh GAME_DIR WORK
set -u
game_dir=$1 work=$2
steps=${TARNWICK_RECORDED_STEPS:-2000}
counted=$((steps / 2))
fail() { echo "tarnwick-recording-run: $*" >&2; exit 1; }

g=$work/game
rm -rf "$work"; mkdir -p "$work"
cp -r "$game_dir" "$g"
printf '[RendererFactory]\nUsedRendererDLL=Renderers\\RendererNull.so\n' >"$g/config/system.ini"
printf '[UI]\nDev=1\n' >>"$g/config/rk.ini"
sed -e "s|^SimulationSteps=.*|SimulationSteps=$((steps - counted))|" -e 's|^SplashDelay=.*|SplashDelay=0|' \
    "$g/data/maps/samplecity/samplecity.ini" >"$g/data/maps/samplecity/recorded.ini"
grep -q "^SimulationSteps=$((steps - counted))$" "$g/data/maps/samplecity/recorded.ini" ||
  fail "the sample city's map ini names no SimulationSteps"

# run NAME LINE...: one start with those console lines; it must quit by itself.
run() {
  local name=$1; shift
  printf '%s\n' "$@" >"$g/startup.vxscript"
  rm -f "$g/console.log"
  (cd "$work" && exec timeout -s KILL "${TARNWICK_RUN_SECONDS:-400}" "$g/tarnwick" >"$work/$name.out" 2>&1)
  local code=$?
  cp "$g/console.log" "$work/$name.log" 2>/dev/null
  [ $code -eq 0 ] || fail "$name: exit code $code\n$(tail -12 "$work/$name.log" 2>/dev/null)"
  grep -qF "Game::Run(): $counted steps played past the pre-simulation, quitting" "$work/$name.log" ||
    fail "$name: the game did not play its steps\n$(tail -12 "$work/$name.log")"
  grep -q "out of sync" "$work/$name.log" && fail "$name: out of sync\n$(grep "out of sync" "$work/$name.log")"
  grep -F "Game::Run(): world digest" "$work/$name.log" >"$work/$name.digest" ||
    fail "$name: no digest line\n$(tail -12 "$work/$name.log")"
}

run recorded "start_recording recorded.rec" "game.skirmish data/maps/samplecity/recorded.ini $counted"
grep -qF "Recording into recorded.rec when the next game starts" "$work/recorded.log" ||
  fail "the recording was not taken up\n$(tail -12 "$work/recorded.log")"
[ -s "$g/recorded.rec" ] && [ -s "$g/recorded.rec.lobby" ] || fail "no recording or no lobby data beside it"
# The computer players gave orders: the steps are not all empty (a host step
# packet without orders is 11 bytes, recorded as 15).
recorded_bytes=$(stat -c %s "$g/recorded.rec")
[ "$recorded_bytes" -gt $((15 * steps + 1000)) ] || fail "the recording holds no orders ($recorded_bytes bytes)"

run played "play_recording recorded.rec" "game.skirmish data/maps/samplecity/recorded.ini $counted"
grep -qF "Playing recorded.rec when the next game starts" "$work/played.log" || fail "the playback was not taken up"
cmp -s "$work/recorded.digest" "$work/played.digest" ||
  fail "the playback ends elsewhere: $(cat "$work/recorded.digest") against $(cat "$work/played.digest")"
echo "tarnwick-recording-run: $(cat "$work/played.digest")"
