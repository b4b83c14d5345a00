#!/usr/bin/env bash
# The real program, headless, killed (SIGKILL) while it saves, then started
# again: every slot reads back whole, as it was before the save or as the
# save made it, and none hides the slots after it; the profile and the
# settings files the game rewrites are never left cut short.
#
# A custom map copies the sample city and saves at forty checkpoints from its
# start script (slots 1 to 9, then slot 10 over and over). A first run plays
# to the end and measures when the saves begin and how long they take. Each
# round then starts the program, waits for the first slot of the round to
# appear, kills the program at an offset drawn from the saves' duration (odd
# rounds: from the whole run, start and exit included, where the profile and
# the settings are written), and reads every slot with the game's reader
# (SLOT_CHECK). A last run plays to the end over what the kills left.
#
# tarnwick-save-kill-run.sh GAME_DIR WORK SLOT_CHECK [ROUNDS]
# TARNWICK_KILL_ROUNDS overrides ROUNDS (the default run keeps CI short).
set -u
game_dir=$1 work=$2 slot_check=$3
rounds=${TARNWICK_KILL_ROUNDS:-${4:-4}}
fail() { echo "tarnwick-save-kill-run: $*" >&2; exit 1; }
# A fixed seed for the offsets, so a failing round can be played again.
RANDOM=${TARNWICK_KILL_SEED:-111}

g=$work/game
rm -rf "$work"; mkdir -p "$work"
cp -r "$game_dir" "$g"
printf '[RendererFactory]\nUsedRendererDLL=Renderers\\RendererNull.so\n' >"$g/config/system.ini"
printf '[UI]\nDev=1\n' >>"$g/config/rk.ini"
mkdir -p "$g/Custom/killtown"
sed 's|^Setup=data/lua/mapsetup/stdsetup.lua|Setup=Custom/killtown/setup.lua|' \
  "$g/data/maps/samplecity/samplecity.ini" >"$g/Custom/killtown/map.ini"
grep -q "Setup=Custom/killtown/setup.lua" "$g/Custom/killtown/map.ini" || fail "the sample city has no setup script"
{ cat "$g/data/lua/mapsetup/stdsetup.lua"
  printf '\nfor i = 1, 40 do rk.autosave(i, "Kill point " .. i, "") end\n'; } >"$g/Custom/killtown/setup.lua"
printf '%s\n' "game.skirmish Custom/killtown/map.ini 20" >"$g/startup.vxscript"

now_ms() { date +%s%3N; }
mtime_ms() { local t; t=$(stat -c %.3Y "$1" 2>/dev/null) || return 1; echo "${t/./}"; }

# Starts the program in the background; pid in $pid.
start_game() {
  (cd "$g" && exec "$g/tarnwick" >"$work/out.txt" 2>&1) &
  pid=$!
}

# The game must start cleanly over what the last kill left: no profile or
# highscore kept aside as damaged, no settings or slot file it cannot read.
check_files() {
  local round=$1
  if ls "$g/profiles" | grep -q '\.damaged$'; then
    fail "round $round: a file was kept aside as damaged: $(ls "$g/profiles" | grep '\.damaged$')"
  fi
  # The settings end with their last line's end; the profile and highscore
  # files are signed, and one cut short is kept aside by the start after it.
  for ini in "$g"/config/*.ini; do
    [ -s "$ini" ] || fail "round $round: $ini is empty"
    [ "$(tail -c 1 "$ini" | od -An -c | tr -d ' ')" = '\n' ] || fail "round $round: $ini is cut short"
  done
  for pro in "$g"/profiles/*.pro; do
    [ "$(tail -c 8 "$pro" | head -c 4)" = SIGN ] ||
      fail "round $round: $pro does not end with its signature"
  done
  [ -n "${folder:-}" ] || return 0
  local slots=() slot
  for slot in 1 2 3 4 5 6 7 8 9 10 11; do
    [ -e "$folder/$slot.dat" ] && slots+=("$folder/$slot.dat")
  done
  [ ! -e "$folder/11.dat" ] || fail "round $round: slot 11 was written"
  [ ${#slots[@]} -gt 0 ] || return 0
  "$slot_check" "${slots[@]}" >"$work/check.txt" 2>&1 ||
    fail "round $round: a slot does not read back\n$(cat "$work/check.txt")"
  # Slot k of 1 to 9 only ever holds checkpoint k, slot 10 one of 10 to 40.
  for slot in 1 2 3 4 5 6 7 8 9; do
    if [ -e "$folder/$slot.dat" ]; then
      grep -qF "$folder/$slot.dat: read Kill point $slot" "$work/check.txt" ||
        fail "round $round: slot $slot holds another checkpoint\n$(cat "$work/check.txt")"
    fi
  done
  if [ -e "$folder/10.dat" ]; then
    grep -qE "/10\.dat: read Kill point ([1-3][0-9]|40)$" "$work/check.txt" ||
      fail "round $round: slot 10 holds no checkpoint of 10 to 40\n$(cat "$work/check.txt")"
  fi
}

# A first run to the end: the profile and the settings made, the slots
# written, the saves timed by the slot files' times.
started=$(now_ms)
start_game
wait "$pid"; code=$?
ended=$(now_ms)
[ $code -eq 0 ] || fail "the first run ended with $code\n$(tail -8 "$g/console.log")"
grep -qF "20 steps played past the pre-simulation, quitting" "$g/console.log" ||
  fail "the first run did not play\n$(tail -8 "$g/console.log")"
folder=$(dirname "$(grep -lF "Kill point 1" "$g"/profiles/*_save/*/*/1.dat | head -1)")
[ -d "$folder" ] || fail "the first run saved no slot\n$(find "$g/profiles")"
first=$(mtime_ms "$folder/1.dat"); last=$(mtime_ms "$folder/10.dat")
[ -n "$first" ] && [ -n "$last" ] || fail "the first run left slots 1 and 10 missing\n$(ls "$folder")"
saves=$((last - first))
[ $saves -gt 0 ] || saves=1
whole=$((ended - started))
echo "the first run took $whole ms, its forty saves $saves ms"
check_files 0

for round in $(seq 1 "$rounds"); do
  before=$(mtime_ms "$folder/1.dat")
  if [ $((round % 2)) -eq 1 ]; then
    # From the moment the round's first save is in place.
    offset=$(( (RANDOM * 32768 + RANDOM) % (saves + 1) ))
    start_game
    deadline=$(( $(now_ms) + 600000 ))
    while kill -0 "$pid" 2>/dev/null; do
      t=$(mtime_ms "$folder/1.dat" || echo 0)
      [ "$t" != "$before" ] && [ "$t" != 0 ] && break
      [ "$(now_ms)" -lt $deadline ] || { kill -KILL "$pid"; fail "round $round: no save within ten minutes"; }
      sleep 0.005
    done
    where="$offset ms into the saves"
  else
    offset=$(( (RANDOM * 32768 + RANDOM) % (whole + 1) ))
    start_game
    where="$offset ms into the run"
  fi
  sleep "$(printf '%d.%03d' $((offset / 1000)) $((offset % 1000)))"
  kill -KILL "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  present=$(ls "$folder" 2>/dev/null | grep -c '\.dat$')
  check_files "$round"
  echo "round $round: killed $where; $present slots read back, slot 10: $(sed -n 's|.*/10\.dat: read ||p' "$work/check.txt")"
done

# Started once more over what the kills left, it plays and saves to the end.
rm -f "$g/console.log"
start_game
wait "$pid"; code=$?
[ $code -eq 0 ] || fail "the last run ended with $code\n$(tail -8 "$g/console.log")"
grep -qF "20 steps played past the pre-simulation, quitting" "$g/console.log" ||
  fail "the last run did not play\n$(tail -8 "$g/console.log")"
grep -qF "cannot be read" "$g/console.log" && fail "the last run found a file it cannot read\n$(grep -F "cannot be read" "$g/console.log")"
check_files last
[ "$(ls "$folder" | grep -c '\.dat$')" -eq 10 ] || fail "the last run left $(ls "$folder") "
echo "tarnwick-save-kill-run: $rounds rounds killed, every slot, the profile and the settings read back"
