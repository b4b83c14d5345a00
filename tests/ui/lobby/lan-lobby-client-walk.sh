#!/usr/bin/env bash
# The joining player's set-up, walked as two people on two machines walk it
# through real X servers: two programs, each on an X server of its own (one
# screen, one pointer and one keyboard each, as two desks have), the pointer
# moved and the buttons pressed with xdotool on the display of the program
# being used.
#
# The player's profile is named Bruno on its PROFILE page. The host opens
# MULTIPLAYER / CREATE GAME and announces it with LAN; the player opens
# MULTIPLAYER / JOIN GAME, finds the game in the list and double clicks its
# row: "Bruno joined your game" on both. In the set-up the player types a
# line into its chat line and both consoles show it; the player picks team 3
# and the boss Dorsio from its own row's lists, and both set-ups show each
# pick. Clicks on the host's row and on an empty row of the player's set-up
# open nothing and change nothing on either screen.
#
#   lan-lobby-client-walk.sh <built game folder> <scratch folder>
#
# WALK_DISPLAY and WALK_DISPLAY2 (":N") name the host's and the player's
# displays; otherwise the first free ones from :170 on are taken.
# Exit code 77 (skipped) without Xvfb, xdotool, xdpyinfo, xwininfo, python3
# or ImageMagick. Screenshots stay in the scratch folder. Nothing is waited
# on for a set time: each step waits for the line a program logs or for a
# frame drawn after the input, each with a generous deadline.
set -u
. "$(dirname "${BASH_SOURCE[0]}")/../../support/x-walk-support.sh"
for tool in import compare; do
  command -v "$tool" >/dev/null || { echo "no $tool: skipped"; exit 77; }
done
declare -A DISP XV WX WY PIDS PTX PTY
fail() {
  local p
  echo "FAILED: $*"
  for p in host player; do
    [ -n "${DISP[$p]:-}" ] && import -display "${DISP[$p]}" -window root "$WORK/failed-$p.png" 2>/dev/null
    echo "--- $p"; tail -15 "$WORK/$p/console.log" 2>/dev/null
  done
  exit 1
}
begin_game_walk "$1" "$2"
sed -i 's/^InstantStart=1/InstantStart=0/' "$G/config/user.ini"
mv "$G" "$WORK/host"
cp -r "$WORK/host" "$WORK/player"
end_walk() {
  local p
  for p in "${PIDS[@]}"; do [ -n "$p" ] && kill "$p" 2>/dev/null; done
  for p in "${XV[@]}"; do [ -n "$p" ] && kill "$p" 2>/dev/null; done
  wait 2>/dev/null
}
trap end_walk EXIT

# Starts the program in its folder on an X server of its own.
start_one() { # who first-display [display]
  XVFB=
  WALK_DISPLAY=${3:-} start_own_x "$2"
  DISP[$1]=$DISPLAY XV[$1]=$XVFB
  XVFB=
  mkdir -p "$WORK/$1/lock"
  (cd "$WORK/$1" && exec env -u TARNWICK_HEADLESS TARNWICK_LOCK_DIR="$WORK/$1/lock" TARNWICK_DISCOVERY_ADDRESS=127.0.0.1 \
    ALSOFT_DRIVERS=null ASAN_OPTIONS=detect_leaks=0 ./tarnwick >"$WORK/$1.log" 2>&1) &
  PIDS[$1]=$!
  G=$WORK/$1 PROGRAM=${PIDS[$1]}
  await "MainMenu::EndOpening(): the menus are open" 1 300 || fail "$1: the menus never opened"
  find_window
  WX[$1]=$WIN_X WY[$1]=$WIN_Y
  pointer_one_to_one
  home
  PTX[$1]=$X PTY[$1]=$Y
}
# Input goes to this program: its display, its window, its pointer where it
# was left.
use() {
  [ -n "${CUR:-}" ] && PTX[$CUR]=$X PTY[$CUR]=$Y
  CUR=$1
  export DISPLAY=${DISP[$1]}
  G=$WORK/$1 PROGRAM=${PIDS[$1]} WIN_X=${WX[$1]} WIN_Y=${WY[$1]} X=${PTX[$1]} Y=${PTY[$1]}
}
# Both windows side by side in one picture.
shot_both() {
  import -display "${DISP[host]}" -window root -crop "1024x768+${WX[host]}+${WY[host]}" +repage "$WORK/host-$1.png" 2>/dev/null
  import -display "${DISP[player]}" -window root -crop "1024x768+${WX[player]}+${WY[player]}" +repage "$WORK/player-$1.png" 2>/dev/null
  command -v convert >/dev/null && convert "$WORK/host-$1.png" "$WORK/player-$1.png" +append "$WORK/$1.png" 2>/dev/null &&
    rm -f "$WORK/host-$1.png" "$WORK/player-$1.png"
}
# A part of a program's window as a file, to compare before and after.
crop() { # x y w h who name
  import -display "${DISP[$5]}" -window root -crop "$3x$4+$((WX[$5] + $1))+$((WY[$5] + $2))" +repage "$WORK/$6.png" 2>/dev/null
}
same() { [ "$(compare -metric AE "$WORK/$1.png" "$WORK/$2.png" null: 2>&1)" = "0" ]; }
# A press at the pointer in the program in use; the part of the other
# program's window named changes after it.
click_and_see_on() { # other  x y  part-x part-y part-w part-h  what
  to "$2" "$3"
  DISPLAY=${DISP[$1]} "$PY" "$LOOK" "${PIDS[$1]}" "${WX[$1]}" "${WY[$1]}" "$4" "$5" "$6" "$7" -- \
    env DISPLAY="$DISPLAY" sh -c 'xdotool mousedown 1; sleep 0.2; xdotool mouseup 1' || fail "$8 showed nothing on the $1's screen"
}

start_one host 170 "${WALK_DISPLAY:-}"
n=${DISP[host]#:}
start_one player $((n + 1)) "${WALK_DISPLAY2:-}"
use player
# The player's profile is named Bruno.
click 250 225
for _ in $(seq 1 12); do xdotool key BackSpace; done
xdotool type --delay 40 Bruno
xdotool key Return
# The renamed profile brings its own mouse sensitivity: window pixels are
# made pointer pixels again.
pointer_one_to_one
home

# The host: CREATE GAME, then LAN (its box's two buttons give way to CANCEL).
use host
click 575 21
to 575 86
xdotool mousedown 1; sleep 0.2; xdotool mouseup 1
await "Network: Hosting game" 1 120 || fail "CREATE GAME hosted no game"
caught_up
to 168 684
changes 0 640 240 80 -- sh -c 'xdotool mousedown 1; sleep 0.2; xdotool mouseup 1' || fail "LAN showed nothing"

# The player: JOIN GAME; the host's game comes into the list; its row
# double clicked joins it.
use player
click 575 21
to 575 54
xdotool mousedown 1; sleep 0.2; xdotool mouseup 1
# The list's first row takes the green of a listed game's name.
listed=
for _ in $(seq 1 1200); do
  crop 140 140 200 24 player first-row
  [ "$(convert "$WORK/first-row.png" -fx '(g > 0.6 && r < 0.4) ? 1 : 0' -format '%[fx:mean > 0.01]' info: 2>/dev/null)" = 1 ] &&
    listed=1 && break
  kill -0 "$PROGRAM" 2>/dev/null || break
  sleep 0.1
done
[ -n "$listed" ] || fail "the join list never showed the host's game"
caught_up
shot_both 1-join-list
to 230 154
G=$WORK/host
xdotool click --repeat 2 --delay 120 1
await "Bruno joined your game" 1 120 || fail "the host never saw Bruno join"
G=$WORK/player
await "Bruno joined your game" 1 120 || fail "the player's screen never said it joined"
caught_up
shot_both 2-joined

# The player's chat line reaches the host.
click 500 746
caught_up
xdotool type --delay 60 "see you on the docks"
xdotool key Return
G=$WORK/host
await "<Bruno> see you on the docks" 1 120 || fail "the player's chat line never reached the host"
G=$WORK/player
await "<Bruno> see you on the docks" 1 120 || fail "the player's own chat window never showed its line"
caught_up
shot_both 3-chat

# The player's own row (the second) opens its team list; team 3 is picked,
# and both set-ups draw the row's team number anew, alike.
crop 650 560 30 18 player team-before
click 661 569
caught_up
shot_both 4-team-list
click_and_see_on host 674 530 650 560 30 18 "team 3"
caught_up
caught_up
shot_both 5-team
crop 650 560 30 18 player team-player
crop 650 560 30 18 host team-host
same team-before team-player && fail "the player's own set-up still shows its old team"
same team-player team-host || fail "the two set-ups show the player's team apart"

# Its boss tag opens the boss list; Dorsio is picked, and both set-ups show
# his tag.
crop 735 560 30 18 player boss-before
click 747 569
caught_up
shot_both 6-boss-list
click_and_see_on host 778 531 735 560 30 18 "the boss Dorsio"
caught_up
caught_up
shot_both 7-boss
crop 735 560 30 18 player boss-player
crop 735 560 30 18 host boss-host
same boss-before boss-player && fail "the player's own set-up still shows its old boss"
same boss-player boss-host || fail "the two set-ups show the player's boss apart"

# The host's row and an empty row take no click of the player's: nothing
# opens on the player's set-up, nothing changes on the host's. Each click is
# looked at by itself, as the next one would close a list it opened.
to 900 700
crop 630 430 280 200 player player-before
crop 630 530 280 90 host host-before
for place in "661 551" "747 551" "700 551" "661 587" "700 587" "747 587"; do
  # shellcheck disable=SC2086
  click $place
  to 900 700
  caught_up
  crop 630 430 280 200 player player-after
  crop 630 530 280 90 host host-after
  same player-before player-after || { shot_both 8-others-rows; fail "a click at ($place), not on the player's own row, opened or changed something on its set-up"; }
  same host-before host-after || { shot_both 8-others-rows; fail "a click at ($place), not on the player's own row, changed the host's set-up"; }
done
shot_both 8-others-rows

for who in player host; do
  use "$who"
  # The quit's check reads the program's output from run.log.
  ln -sf "$WORK/$who.log" "$WORK/run.log"
  quit_walk_program
  PIDS[$who]=
done
echo "walk done: Bruno joined through the join list, chatted, picked team 3 and Dorsio on both screens, and the others' rows took none of his clicks"
