#!/usr/bin/env bash
# The real program, headless, writes the world of one step of the sample
# city's pre-simulation (before the computer players wake, so that two starts
# play the same steps): "game.dumpworld <step>" given on the console before
# "game.skirmish". Two starts write the same world; a third, whose world
# script moves the first family's capo by 0.001 one step before, writes a
# world that the comparison tool tells apart, naming that character's x first.
#
# tarnwick-dumpworld-run.sh GAME_DIR WORK DESYNCCOMPARE
set -u
game_dir=$1 work=$2 compare=$3
presim=200
dumped=150
fail() { echo "tarnwick-dumpworld-run: $*" >&2; exit 1; }

g=$work/game
rm -rf "$work"; mkdir -p "$work"
cp -r "$game_dir" "$g"
printf '[RendererFactory]\nUsedRendererDLL=Renderers\\RendererNull.so\n' >"$g/config/system.ini"
# The lobby's fixed seed instead of the clock's.
printf '[UI]\nDev=1\n[Server]\nRandomRandom=0\n' >>"$g/config/rk.ini"
ini=$g/data/maps/samplecity/samplecity.ini
grep -q '^WorldScript=' "$ini" && fail "the sample city has a world script of its own, which this run would replace"
mkdir -p "$g/data/lua/probe"
# The world script: one that moves steps the first family's capo 0.001 aside
# the step before the one written; the other waits.
# script MOVE: the script, MOVE true or false.
script() {
  cat <<EOF
local move = $1
local moved = false
while true do
  local step = rk.gettimestep()
  if move and not moved and step >= $((dumped - 1)) then
    moved = true
    local capo = family.getcapo(family.getfamilies()[0])
    local x, y = character.getposition(capo)
    charactercmd.setposition(capo, x + 0.001, y)
    vx.cprint("DUMPWORLD MOVED " .. step)
  end
  vx.wait()
end
EOF
}
for kind in still moved; do
  [ $kind = moved ] && move=true || move=false
  script $move >"$g/data/lua/probe/dumpworld_$kind.lua"
  sed -e "s|^SimulationSteps=.*|SimulationSteps=$presim|" -e 's|^SplashDelay=.*|SplashDelay=0|' \
      -e "s|^\[Logic\]\$|[Logic]\nWorldScript=data/lua/probe/dumpworld_$kind.lua|" "$ini" \
      >"$g/data/maps/samplecity/dumpworld_$kind.ini"
  grep -q "^WorldScript=data/lua/probe/dumpworld_$kind.lua" "$g/data/maps/samplecity/dumpworld_$kind.ini" ||
    fail "the sample city's map ini has no [Logic] section"
done

# run NAME KIND: one start of the city with that world script, whose dump
# becomes WORK/NAME.txt.
run() {
  local name=$1 kind=$2
  printf '%s\n' "game.dumpworld $dumped" "game.skirmish data/maps/samplecity/dumpworld_$kind.ini 5" \
    >"$g/startup.vxscript"
  rm -rf "$g/console.log" "$g/desync"
  (cd "$work" && exec timeout -s KILL "${TARNWICK_RUN_SECONDS:-300}" "$g/tarnwick" >"$work/$name.out" 2>&1)
  local code=$?
  cp "$g/console.log" "$work/$name.log" 2>/dev/null
  [ $code -eq 0 ] || fail "$name: exit code $code\n$(tail -12 "$work/$name.log" 2>/dev/null)"
  grep -q "Lua runtime error\|did not load" "$work/$name.log" &&
    fail "$name: the world script failed\n$(grep -A3 "Lua runtime error\|did not load" "$work/$name.log")"
  grep -qF "game.dumpworld: the world at step $dumped will be written" "$work/$name.log" ||
    fail "$name: the dump was not asked for\n$(head -30 "$work/$name.log")"
  local files=("$g"/desync/step-$dumped-*.txt)
  [ ${#files[@]} -eq 1 ] && [ -s "${files[0]}" ] || fail "$name: no dump of step $dumped: $(ls "$g/desync" 2>&1)"
  local file=desync/${files[0]##*/}
  grep -qF "The world at step $dumped is written to $file" "$work/$name.log" ||
    fail "$name: the console does not say where the world went\n$(tail -12 "$work/$name.log")"
  cp "${files[0]}" "$work/$name.txt"
}

run first still
run second still
run moved moved
grep -qF "DUMPWORLD MOVED $((dumped - 1))" "$work/moved.log" || fail "the capo was not moved at step $((dumped - 1))"

# The dump holds the characters, each by its id, with their positions.
grep -qP '^characters\t[0-9]+\tx\t' "$work/first.txt" || fail "the dump lists no character's x:\n$(head "$work/first.txt")"
for section in vehicles buildings families gRandomCharacters scripts missions; do
  grep -qP "^$section\t" "$work/first.txt" || fail "the dump has no $section"
done

"$compare" "$work/first.txt" "$work/second.txt" >"$work/alike.txt" 2>&1
code=$?
[ $code -eq 0 ] || fail "two starts wrote different worlds of step $dumped (status $code):\n$(head "$work/alike.txt")"
grep -qx "the two worlds are alike" "$work/alike.txt" || fail "the tool does not say the worlds are alike"

"$compare" "$work/first.txt" "$work/moved.txt" >"$work/apart.txt" 2>&1
code=$?
[ $code -eq 1 ] || fail "the moved capo's world is not told apart (status $code):\n$(head "$work/apart.txt")"
first=$(head -1 "$work/apart.txt")
[[ $first =~ ^characters\ [0-9]+\ x:\  ]] || fail "the tool names something else first: $first"
# One step on, the moved capo is the only character that differs.
[ "$(grep -c '^characters ' "$work/apart.txt")" -eq 1 ] || fail "more characters differ:\n$(cat "$work/apart.txt")"
echo "tarnwick-dumpworld-run: $first"
