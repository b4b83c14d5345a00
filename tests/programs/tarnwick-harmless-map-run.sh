#!/usr/bin/env bash
# The real program, headless, given custom maps and settings made to harm the
# player who downloads them:
# - map files named outside the game's data and the map's own folder (an
#   absolute room map, a seek-cover map climbing out with "..", a map folder
#   linked out of the game folder): the start is refused with the reason,
#   and nothing outside is written; a room and seek-cover map generated for
#   a map are written in its own folder, and only kept in memory when the map
#   names them in the game's data; every other key that names a file (object
#   catalogues, scripts, lists, hints, music, pictures, computer players'
#   settings) is refused the same way;
# - a FIFO as a custom map's map ini and as a file it names: the program
#   reaches its menu and quits, each said once;
# - a set-up script whose pattern search would take hours, which presses the
#   interface from a script it starts, and which hands the nearest-person
#   searches 1e308, 2^31 and NaN: each refused with a line, and the map plays;
# - a set-up script that loops for ever: SIGTERM ends the program at once;
# - a set-up that starts eight scripts each growing to 100 MB and sixty more
#   that wait: one memory ceiling holds them together and the engine runs no
#   more than 64;
# - a user.ini with a line of 100 MB, or of 100 MB in lines: read only to its
#   bound, the long line left out, and neither written back.
#
# tarnwick-harmless-map-run.sh GAME_DIR WORK
set -u
game_dir=$1 work=$2
fail() { echo "tarnwick-harmless-map-run: $*" >&2; exit 1; }

. "$(dirname "$0")/scratch-game.sh"

# custom_map FOLDER SED...: Custom/FOLDER/map.ini made from the sample city's
# map ini with the sed expressions given.
custom_map() {
  local folder=$1; shift
  mkdir -p "$g/Custom/$folder"
  sed "$@" "$g/data/maps/samplecity/samplecity.ini" >"$g/Custom/$folder/map.ini"
}

# Map files outside the game's data and the map's own folder.
make_game places
outside=$work/places/outside
mkdir -p "$outside/linked"
printf 'keep' >"$outside/rooms.rmp"
printf 'keep' >"$outside/cover.scm"
custom_map absolute -e "s|^TileMap=.*|TileMap=data/maps/samplecity/samplecity.rkm\nRoomMap=$outside/rooms.rmp|"
custom_map climbing -e "s|^TileMap=.*|TileMap=data/maps/samplecity/samplecity.rkm\nSeekCoverMap=Custom/climbing/../../../outside/cover.scm|"
sed -e "s|^TileMap=.*|TileMap=data/maps/samplecity/samplecity.rkm\nRoomMap=Custom/linked/rooms.rmp|" \
  "$g/data/maps/samplecity/samplecity.ini" >"$outside/linked/map.ini"
ln -s "$outside/linked" "$g/Custom/linked"
run_game places "game.skirmish Custom/absolute/map.ini 20" 2
expect_line absolute "[Maps] RoomMap '$outside/rooms.rmp' of 'Custom/absolute/map.ini' is refused: it is an absolute path"
expect_line absolute "the start was refused, quitting with status 2"
run_game places "game.skirmish Custom/climbing/map.ini 20" 2
expect_line climbing "[Maps] SeekCoverMap 'Custom/climbing/../../../outside/cover.scm' of 'Custom/climbing/map.ini' is refused: it climbs out of its folder"
run_game places "game.skirmish Custom/linked/map.ini 20" 2
expect_line linked "[Maps] RoomMap 'Custom/linked/rooms.rmp' of 'Custom/linked/map.ini' is refused: a link leads it out of the game folder"
[ "$(cat "$outside/rooms.rmp")$(cat "$outside/cover.scm")" = keepkeep ] || fail "places: a file outside was written"
[ "$(ls "$outside/linked")" = map.ini ] || fail "places: a file was written through the linked folder\n$(ls "$outside/linked")"
echo "places: each map naming a file outside was refused with its reason, and nothing outside was written"

# Every other key that names a file is held to the same places: one map per
# key, each naming a file outside in one of the three ways. Each row: folder,
# section, key, the name given, the reason said, and the sed expression that
# puts it into the map ini.
printf 'keep' >"$outside/setup.lua"
mkdir -p "$g/Custom/image"
ln -s "$outside" "$g/Custom/image/away"
while IFS='|' read -r folder section key name reason edit; do
  custom_map "$folder" -e "$edit"
  grep -qF -- "$key=$name" "$g/Custom/$folder/map.ini" || fail "$folder: the map ini does not name $name"
  run_game places "game.skirmish Custom/$folder/map.ini 20" 2
  expect_line "$folder" "[$section] $key '$name' of 'Custom/$folder/map.ini' is refused: $reason"
done <<ROWS
objects|TileObjects|StreetAccessoriesArea|$outside/accessories.ini|it is an absolute path|s|^StreetAccessoriesArea=.*|StreetAccessoriesArea=$outside/accessories.ini|
setup|Logic|Setup|Custom/setup/../../outside.lua|it climbs out of its folder|s|^Setup=data/lua.*|Setup=Custom/setup/../../outside.lua|
pool|Logic|InternationalPool|/etc/passwd|it is an absolute path|s|^InternationalPool=.*|InternationalPool=/etc/passwd|
hints|Hints|File|../Hints.ini|it climbs out of its folder|s|^File=.*|File=../Hints.ini|
music|Sound|DayMusic|$outside/day.ogg|it is an absolute path|s|^DayMusic=.*|DayMusic=$outside/day.ogg|
image|Lobby|Image|Custom/image/away/setup.lua|a link leads it out of the game folder|s|^Image=.*|Image=Custom/image/away/setup.lua|
splash|Startup|SplashImage|$outside/splash.png|it is an absolute path|s|^SplashImage=.*|SplashImage=$outside/splash.png|
computer|AIPlayers|Player2|../../ai.ini|it climbs out of its folder|\$a [AIPlayers]\nPlayer2=../../ai.ini
ROWS
[ "$(cat "$outside/setup.lua")" = keep ] || fail "keys: a file outside was written"
echo "keys: each other key naming a file outside was refused with its reason"

# Generated maps beside the map that needs them, and only there.
custom_map own -e "s|^TileMap=.*|TileMap=data/maps/samplecity/samplecity.rkm\nRoomMap=Custom/own/rooms.rmp\nSeekCoverMap=Custom/own/cover.scm|"
run_game places "game.skirmish Custom/own/map.ini 20" 0
expect_line own "20 steps played past the pre-simulation, quitting"
[ -s "$g/Custom/own/rooms.rmp" ] && [ -s "$g/Custom/own/cover.scm" ] ||
  fail "own: the generated maps are not in the map's folder\n$(ls "$g/Custom/own")"
custom_map shared -e "s|^TileMap=.*|TileMap=data/maps/samplecity/samplecity.rkm\nRoomMap=data/maps/samplecity/made.rmp\nSeekCoverMap=data/maps/samplecity/made.scm|"
run_game places "game.skirmish Custom/shared/map.ini 20" 0
expect_line shared "20 steps played past the pre-simulation, quitting"
expect_line shared "the rooms are kept in memory, not written to 'data/maps/samplecity/made.rmp'"
expect_line shared "Seek cover map data/maps/samplecity/made.scm is kept in memory, not written"
[ ! -e "$g/data/maps/samplecity/made.rmp" ] && [ ! -e "$g/data/maps/samplecity/made.scm" ] ||
  fail "shared: a custom map wrote into the game's data"
echo "generated: written in the map's own folder, kept in memory when named in the game's data"

# FIFOs in Custom/.
make_game fifo
mkdir -p "$g/Custom/piped" "$g/Custom/pipedfile"
mkfifo "$g/Custom/piped/map.ini"
printf '[Maps]\nTileMap=Custom/pipedfile/town.rkm\n' >"$g/Custom/pipedfile/map.ini"
mkfifo "$g/Custom/pipedfile/town.rkm"
TARNWICK_RUN_SECONDS=120 run_game fifo "sys.quit" 0
expect_line fifo "ReadMapIni(): 'Custom/piped/map.ini' is missing or not a regular file that can be read"
expect_line fifo "ReadMapIni(): 'Custom/pipedfile/town.rkm', named by 'Custom/pipedfile/map.ini', is missing or not a regular file"
[ "$(grep -c "Custom/pipedfile/town.rkm" "$g/console.log")" -eq 1 ] || fail "fifo: the FIFO was said more than once"
echo "fifo: the FIFOs were passed by, each said once, and the program quit from its menu"

# A rogue set-up script.
make_game rogue
custom_map rogue -e 's|^Setup=data/lua/mapsetup/stdsetup.lua|Setup=Custom/rogue/setup.lua|'
cat >"$g/Custom/rogue/press.lua" <<'LUA'
vx.leftclick(10, 10)
vx.cprint("pressed the interface")
LUA
{ cat "$g/data/lua/mapsetup/stdsetup.lua"; cat <<'LUA'
for _, call in ipairs({
    function() return util.getnearestcivilian(1e308, 0) end,
    function() return util.getnearestcivilians(0, 2147483648, 2147483648) end,
    function() return util.getnearestmafioso(0/0, 10) end,
    function() return util.getnearestmafiosos(10, -1e308, 1e308) end,
  }) do
  local ok, message = pcall(call)
  vx.cprint("rogue search:", ok, message)
end
rk.startscript("Custom/rogue/press.lua")
vx.cprint("rogue: the slow search comes")
string.find(("a"):rep(3000), ("a*"):rep(12) .. "b")
vx.cprint("rogue: the slow search ran")
LUA
} >"$g/Custom/rogue/setup.lua"
run_game rogue "game.skirmish Custom/rogue/map.ini 20" 0
expect_line rogue "20 steps played past the pre-simulation, quitting"
[ "$(grep -c "rogue search:.*Number out of range. A place or distance on the map lies within 1e6" "$g/console.log")" -eq 4 ] ||
  fail "rogue: not every search out of range was refused\n$(grep "rogue search" "$g/console.log")"
expect_line rogue "vx.leftclick: sandboxed scripts cannot press the interface or move the pointer"
grep -qF "pressed the interface" "$g/console.log" && fail "rogue: a map's script pressed the interface"
expect_line rogue "a call of the string or table library would take too long"
grep -qF "rogue: the slow search ran" "$g/console.log" && fail "rogue: the slow search ran"
echo "rogue: the searches out of range, the press and the slow search were refused, and the map played"

# A set-up that loops for ever, given a guard too generous to stop it.
make_game looping
printf '[LuaScript]\nMaxLines=2000000000\n' >>"$g/config/system.ini"
custom_map looping -e 's|^Setup=data/lua/mapsetup/stdsetup.lua|Setup=Custom/looping/setup.lua|'
printf 'vx.cprint("looping for ever")\nwhile true do end\n' >"$g/Custom/looping/setup.lua"
printf 'game.skirmish Custom/looping/map.ini 20\n' >"$g/startup.vxscript"
(cd "$work/looping" && exec "$g/tarnwick" >"$work/looping/out.txt" 2>&1) &
pid=$!
for i in $(seq 1 4800); do
  grep -q "looping for ever" "$g/console.log" 2>/dev/null && break
  kill -0 $pid 2>/dev/null || fail "looping: the program ended before its loop"
  sleep 0.05
done
grep -q "looping for ever" "$g/console.log" || { kill -9 $pid; fail "looping: the loop did not start in four minutes"; }
kill -TERM $pid
sent=$(date +%s%N)
for i in $(seq 1 200); do kill -0 $pid 2>/dev/null || break; sleep 0.05; done
if kill -0 $pid 2>/dev/null; then
  kill -9 $pid; wait $pid 2>/dev/null
  fail "looping: SIGTERM not obeyed within 10 seconds during the script's loop"
fi
wait $pid; code=$?
[ $code -eq 0 ] || fail "looping: exit code $code after SIGTERM\n$(tail -5 "$g/console.log")"
expect_line looping "The program is ending; the script is stopped"
tail -1 "$g/console.log" | grep -q "TARNWICK quit properly!" || fail "looping: no closing line\n$(tail -5 "$g/console.log")"
echo "looping: ended on SIGTERM in the script's loop in $(( ($(date +%s%N) - sent) / 1000000 )) ms"

# Many greedy scripts of one map.
make_game greedy
custom_map greedy -e 's|^Setup=data/lua/mapsetup/stdsetup.lua|Setup=Custom/greedy/setup.lua|'
cat >"$g/Custom/greedy/grow.lua" <<'LUA'
local parts = {}
for k = 1, 50 do
  parts[k] = ("x"):rep(2 * 1024 * 1024 - 1) .. k
  vx.wait()
end
vx.cprint("greedy: holding 100 MB")
while true do vx.wait() end
LUA
printf 'while true do vx.wait() end\n' >"$g/Custom/greedy/idle.lua"
{ cat "$g/data/lua/mapsetup/stdsetup.lua"; cat <<'LUA'
for i = 1, 8 do rk.startdeterministicscript("Custom/greedy/grow.lua") end
for i = 1, 60 do rk.startdeterministicscript("Custom/greedy/idle.lua") end
LUA
} >"$g/Custom/greedy/setup.lua"
run_game greedy "game.skirmish Custom/greedy/map.ini 20" 0
expect_line greedy "20 steps played past the pre-simulation, quitting"
holding=$(grep -c "greedy: holding 100 MB" "$g/console.log")
stopped=$(grep -c "LuaEngine: script 'Custom/greedy/grow.lua' passed its memory ceiling of 262144 KB and is stopped" "$g/console.log")
[ "$holding" -ge 1 ] && [ "$holding" -le 2 ] && [ $((holding + stopped)) -eq 8 ] ||
  fail "greedy: $holding scripts hold 100 MB and $stopped were stopped at the ceiling"
[ "$(grep -c "'Custom/greedy/idle.lua' does not start: 64 scripts run already" "$g/console.log")" -ge 4 ] ||
  fail "greedy: the engine ran more than 64 scripts\n$(grep -c "idle.lua" "$g/console.log")"
echo "greedy: $holding of the eight scripts held 100 MB under the shared ceiling, $stopped were stopped, and no more than 64 ran"

# A user.ini with a line of 100 MB, and one of 100 MB in short lines.
make_game userini
run_game userini "sys.quit" 0
cp "$g/config/user.ini" "$work/userini/user.ini.kept"
{ cat "$work/userini/user.ini.kept"; printf '[Junk]\nLine='; head -c 100000000 /dev/zero | tr '\0' 'x'; printf '\n'; } >"$g/config/user.ini"
run_game userini "sys.quit" 0
expect_line userini "IniFile::Open(): 'config/user.ini' is 100"
expect_line userini "bytes long, beyond 4194304; only its first"
size=$(stat -c %s "$g/config/user.ini")
[ "$size" -lt 1000000 ] || fail "userini: the line of 100 MB was written back ($size bytes)"
{ cat "$work/userini/user.ini.kept"; printf '[Junk]\nLine='; head -c 1000000 /dev/zero | tr '\0' 'x'; printf '\n';
  yes 'Short=a line of junk that a runaway writer repeated' | head -c 100000000; } >"$g/config/user.ini"
run_game userini "sys.quit" 0
expect_line userini "bytes long, beyond 65536; it is left out"
expect_line userini "bytes long, beyond 4194304; only its first"
size=$(stat -c %s "$g/config/user.ini")
[ "$size" -lt 4194304 ] || fail "userini: more than the bound of 100 MB of lines was written back ($size bytes)"
grep -q '^\[Junk\]' "$g/config/user.ini" || fail "userini: the settings before the bound were not kept"
echo "userini: the line of 100 MB was left out, a file of 100 MB was read only to its bound, and neither was written back"
