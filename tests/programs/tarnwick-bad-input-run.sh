#!/usr/bin/env bash
# The real program, headless, given what a player might download or mistype:
# - two custom maps whose start scripts save at a checkpoint, while the
#   profile holds three saves of the first campaign level: those stay byte
#   for byte, and each custom map's save goes to a folder of its own, so the
#   second map's first checkpoint leaves the first map's slot alone; a map
#   that saves at thirty checkpoints keeps ten slots, the newest in slot 10;
# - a map whose start script grows without end: stopped at its memory
#   ceiling with a line, and the game plays;
# - starts that must be refused (a map ini that does not exist, one of random
#   bytes, one whose tile map is missing): the counted run ends at once with
#   status 2 and the reason in its console log, not sitting in the menus;
# - a map asking for two thousand million steps of pre-simulation, and naming
#   optional files that are not there: said, and the run plays as with the
#   default and without them;
# - a map whose newspaper boy's post faces 1e30, or stands off the map: the
#   post is refused with the file and the field named, and the game loads
#   and plays;
# - a profile file damaged on disk: kept aside byte for byte, the profile
#   starts anew under its own number, and the new file reads back;
# - a profile, whole and signed, with a mouse setting the game cannot play:
#   the setting is refused with the file and field named, the default
#   stands, and the rest of the profile is read;
# - a highscore file damaged on disk: kept aside byte for byte, a new one
#   under the player's name, read back without a word.
#
# tarnwick-bad-input-run.sh GAME_DIR WORK
set -u
game_dir=$1 work=$2
fail() { echo "tarnwick-bad-input-run: $*" >&2; exit 1; }

. "$(dirname "$0")/scratch-game.sh"

# Three campaign saves of level 0 in the profile's folder for it, and custom
# maps that copy the sample city and save from their start scripts.
make_game autosave
# The first start makes the player's profile; its number and difficulty name
# the campaign's folder.
run_game autosave "sys.quit" 0
profile=$(ls "$g/profiles" | grep -E '^[0-9]+\.pro$' | head -1)
[ -n "$profile" ] || fail "autosave: the first start made no profile\n$(ls "$g/profiles")"
difficulty=$(sed -n 's/^SinglePlayerDifficulty *= *//p' "$g/profiles/$profile" | tr -d '\r')
profile_folder=$g/profiles/${profile%.pro}_save/difficulty${difficulty:--1}
mkdir -p "$profile_folder/levelID_0"
for slot in 1 2 3; do
  head -c $((1000 + slot)) /dev/urandom >"$profile_folder/levelID_0/$slot.dat"
done
cp -r "$profile_folder/levelID_0" "$work/autosave/campaign-before"
# custom_map NAME LUA: a custom map that copies the sample city and runs LUA
# after the standard set-up.
custom_map() {
  mkdir -p "$g/Custom/$1"
  sed "s|^Setup=data/lua/mapsetup/stdsetup.lua|Setup=Custom/$1/setup.lua|" \
    "$g/data/maps/samplecity/samplecity.ini" >"$g/Custom/$1/map.ini"
  grep -q "Setup=Custom/$1/setup.lua" "$g/Custom/$1/map.ini" || fail "the sample city has no setup script"
  { cat "$g/data/lua/mapsetup/stdsetup.lua"; printf '\n%s\n' "$2"; } >"$g/Custom/$1/setup.lua"
}
# save_folder NAME: the one folder of the profile whose slot 1 holds NAME.
save_folder() {
  local found
  found=$(grep -lF -- "$1" "$profile_folder"/*/1.dat 2>/dev/null)
  [ "$(printf '%s\n' "$found" | grep -c .)" -eq 1 ] ||
    fail "autosave: slot 1 of \"$1\" is in no single folder: $found\n$(find "$g/profiles" -name '*.dat')"
  dirname "$found"
}
custom_map savingtown 'rk.autosave(1, "Saving Town", "")'
custom_map savingharbour 'rk.autosave(1, "Saving Harbour", "")'
custom_map savingmore 'for i = 1, 30 do rk.autosave(i, "Checkpoint " .. i .. " of thirty", "") end'
run_game autosave "game.skirmish Custom/savingtown/map.ini 20" 0
expect_line autosave "20 steps played past the pre-simulation, quitting"
town=$(save_folder "Saving Town")
cp "$town/1.dat" "$work/autosave/town-before.dat"
run_game autosave "game.skirmish Custom/savingharbour/map.ini 20" 0
expect_line autosave "20 steps played past the pre-simulation, quitting"
harbour=$(save_folder "Saving Harbour")
[ "$town" != "$harbour" ] || fail "autosave: two custom maps share the save folder $town"
cmp -s "$town/1.dat" "$work/autosave/town-before.dat" ||
  fail "autosave: the second custom map's checkpoint changed the first map's slot"
diff -r "$work/autosave/campaign-before" "$profile_folder/levelID_0" >/dev/null ||
  fail "autosave: the campaign's saves of level 0 changed\n$(ls -l "$profile_folder/levelID_0")"
run_game autosave "game.skirmish Custom/savingmore/map.ini 20" 0
more=$(save_folder "Checkpoint 1 of thirty")
slots=$(ls "$more" | grep -c '\.dat$')
[ "$slots" -eq 10 ] || fail "autosave: thirty checkpoints left $slots slots, not 10\n$(ls "$more")"
grep -qF "Checkpoint 30 of thirty" "$more/10.dat" || fail "autosave: slot 10 does not hold the newest checkpoint"
[ ! -e "$more/11.dat" ] || fail "autosave: slot 11 was written"
echo "autosave: the campaign's three saves are intact, each custom map saved in a folder of its own, thirty checkpoints kept ten slots"

# A map whose start script, once the families are set up, doubles a string
# for ever: the script is stopped at the ceiling of its memory with a line,
# and the game plays.
make_game ceiling
mkdir -p "$g/Custom/greedytown"
sed 's|^Setup=data/lua/mapsetup/stdsetup.lua|Setup=Custom/greedytown/setup.lua|' \
  "$g/data/maps/samplecity/samplecity.ini" >"$g/Custom/greedytown/map.ini"
{ cat "$g/data/lua/mapsetup/stdsetup.lua"; printf '\nlocal s = "x"\nwhile true do s = s .. s end\n'; } \
  >"$g/Custom/greedytown/setup.lua"
run_game ceiling "game.skirmish Custom/greedytown/map.ini 20" 0
expect_line ceiling "LuaEngine: script 'Custom/greedytown/setup.lua' passed its memory ceiling of"
expect_line ceiling "20 steps played past the pre-simulation, quitting"
echo "ceiling: the greedy start script was stopped at its memory ceiling, and the map played"

# Refused starts of a counted run.
make_game refused
mkdir -p "$g/Custom/noise" "$g/Custom/notiles"
head -c 4096 /dev/urandom >"$g/Custom/noise/map.ini"
sed 's|^TileMap=.*|TileMap=Custom/notiles/gone.rkm|' "$g/data/maps/samplecity/samplecity.ini" \
  >"$g/Custom/notiles/map.ini"
run_game refused "game.skirmish Custom/absent/map.ini 20" 2
expect_line "missing map ini" "StartSkirmish(): could not open Custom/absent/map.ini"
expect_line "missing map ini" "the start was refused, quitting with status 2"
run_game refused "game.skirmish Custom/noise/map.ini 20" 2
expect_line "map ini of random bytes" "ERROR AT GAMESTART"
expect_line "map ini of random bytes" "the start was refused, quitting with status 2"
run_game refused "game.skirmish Custom/notiles/map.ini 20" 2
expect_line "missing tile map" "Could not open tilemap file: Custom/notiles/gone.rkm"
expect_line "missing tile map" "the start was refused, quitting with status 2"
echo "refused: each refused start ended with status 2 and its reason"

# A pre-simulation beyond reason, and two optional files of the map lost.
make_game presimulation
sed -e 's|^SimulationSteps=.*|SimulationSteps=2000000000|' \
    -e 's|^StreetAccessoriesArea=.*|StreetAccessoriesArea=data/maps/samplecity/gone.ini|' \
    -e 's|^File=data/maps/samplecity/Hints.ini|File=data/maps/samplecity/nohints.ini|' \
  "$g/data/maps/samplecity/samplecity.ini" >"$g/data/maps/samplecity/huge.ini"
run_game presimulation "game.skirmish data/maps/samplecity/huge.ini 20" 0
expect_line presimulation "SimulationSteps 2000000000 of data/maps/samplecity/huge.ini is beyond 10000"
expect_line presimulation "20 steps played past the pre-simulation, quitting"
expect_line presimulation "data/maps/samplecity/gone.ini, named by [TileObjects] StreetAccessoriesArea of data/maps/samplecity/huge.ini, is missing"
expect_line presimulation "data/maps/samplecity/nohints.ini, named by [Hints] File of data/maps/samplecity/huge.ini, is missing"
expect_line presimulation "A file of this map is missing: data/maps/samplecity/gone.ini"
echo "presimulation: the count was refused and the default played; the lost map files were said"

# The newspaper boy's post faces 1e30 in the sample city's own tile map.
make_game facing
python3 - "$g/data/maps/samplecity/samplecity.rkm" <<'EOF' || fail "facing: the sample city's newspaper post is not where it was"
import struct, sys
path = sys.argv[1]
data = open(path, 'rb').read()
post = struct.pack('<4f', 62.5, 0.0, 52.5, 1.5707964)
if data.count(post) != 1:
    sys.exit(1)
open(path, 'wb').write(data.replace(post, struct.pack('<4f', 62.5, 0.0, 52.5, 1e30)))
EOF
run_game facing "game.skirmish data/maps/samplecity/samplecity.ini 20" 0
expect_line facing "20 steps played past the pre-simulation, quitting"
# The post is left out, said with the file and the field.
grep -qE "HelperObjectLayer::Load\(\): data/maps/samplecity/samplecity.rkm: NewspaperboyPositions helper [0-9]+ rotation 1e\+30 is out of range" \
  "$g/console.log" || fail "facing: the post's refusal does not name the file and the field\n$(tail -8 "$g/console.log")"
echo "facing: a post facing 1e30 is left out with its file and field named, and the map plays"

# The same post moved a city's width off the map: near enough for the far
# limit that holds where no map is known, but off the ground of this one.
make_game ground
python3 - "$g/data/maps/samplecity/samplecity.rkm" <<'EOF' || fail "ground: the sample city's newspaper post is not where it was"
import struct, sys
path = sys.argv[1]
data = open(path, 'rb').read()
post = struct.pack('<4f', 62.5, 0.0, 52.5, 1.5707964)
if data.count(post) != 1:
    sys.exit(1)
open(path, 'wb').write(data.replace(post, struct.pack('<4f', 5000.0, 0.0, 52.5, 1.5707964)))
EOF
run_game ground "game.skirmish data/maps/samplecity/samplecity.ini 20" 0
expect_line ground "20 steps played past the pre-simulation, quitting"
grep -qE "HelperObjectLayer::Load\(\): data/maps/samplecity/samplecity.rkm: NewspaperboyPositions helper [0-9]+ x 5000 is out of range" \
  "$g/console.log" || fail "ground: the post off the map is not refused with its file and field\n$(tail -8 "$g/console.log")"
echo "ground: a post off the map's ground is left out with its file and field named, and the map plays"

# The player's profile file damaged on disk (one byte changed, so its check
# value no longer matches).
make_game profile
run_game profile "sys.quit" 0
profile=$(ls "$g/profiles" | grep -E '^[0-9]+\.pro$' | head -1)
[ -n "$profile" ] || fail "profile: the first start made no profile\n$(ls "$g/profiles")"
python3 - "$g/profiles/$profile" <<'EOF' || fail "profile: $profile holds no Timestamp"
import sys
path = sys.argv[1]
data = bytearray(open(path, 'rb').read())
at = data.find(b'Timestamp')
if at < 0:
    sys.exit(1)
data[at] ^= 0x20
open(path, 'wb').write(bytes(data))
EOF
cp "$g/profiles/$profile" "$work/profile/damaged.pro"
run_game profile "sys.quit" 0
expect_line profile "profiles/$profile' cannot be read (its check value does not match); it is kept as 'profiles/$profile.damaged'"
cmp -s "$work/profile/damaged.pro" "$g/profiles/$profile.damaged" ||
  fail "profile: the backup is not the damaged file as it was"
[ "$(ls "$g/profiles" | grep -cE '^[0-9]+\.pro$')" -eq 1 ] ||
  fail "profile: another profile was made beside the damaged one\n$(ls "$g/profiles")"
grep -q "^Ident *= *${profile%.pro}" "$g/config/user.ini" ||
  fail "profile: the player's profile is no longer ${profile%.pro}\n$(cat "$g/config/user.ini")"
# The new file is whole: the next start reads it without a word.
run_game profile "sys.quit" 0
grep -qF "cannot be read" "$g/console.log" && fail "profile: the new profile file does not read back"
cmp -s "$work/profile/damaged.pro" "$g/profiles/$profile.damaged" ||
  fail "profile: the backup changed on the next start"
echo "profile: the damaged file is kept aside, the profile started anew and reads back"

# resign FILE: signs a profile file as the game does, after an edit.
resign() {
  python3 - "$1" <<'EOF'
import struct, sys
path = sys.argv[1]
data = open(path, 'rb').read()
if len(data) >= 8 and data[-8:-4] == b'SIGN':
    data = data[:-8]
total, weight = 0x54574B31, 1
for b in data:
    if b < 32:
        continue
    total = (total + weight * b) & 0xFFFFFFFF
    weight = (weight * 0x01000193 + 0x9E3779B9) & 0xFFFFFFFF
open(path, 'wb').write(data + b'SIGN' + struct.pack('>I', total))
EOF
}

# A signed profile whose mouse sensitivity is 1e30 (a file from another
# machine or an older game): the camera and cursor would fly off.
make_game setting
run_game setting "sys.quit" 0
profile=$(ls "$g/profiles" | grep -E '^[0-9]+\.pro$' | head -1)
[ -n "$profile" ] || fail "setting: the first start made no profile\n$(ls "$g/profiles")"
name=$(sed -n 's/^Name *= *//p' "$g/profiles/$profile" | tr -d '\r' | head -1)
python3 - "$g/profiles/$profile" <<'EOF'
import sys
path = sys.argv[1]
data = open(path, 'rb').read()
if data[-8:-4] == b'SIGN':
    data = data[:-8]
open(path, 'wb').write(data + b'\n[Mouse]\nScroll=14\nSensitivity=1e30\n')
EOF
resign "$g/profiles/$profile"
run_game setting "sys.quit" 0
expect_line setting "PROFILE::SetIdent(): profiles/$profile: Mouse Sensitivity 1e+30 is out of range"
grep -qF "cannot be read" "$g/console.log" && fail "setting: the signed profile was taken as damaged"
[ ! -e "$g/profiles/$profile.damaged" ] || fail "setting: the profile was kept aside"
sensitivity=$(sed -n 's/^Sensitivity *= *//p' "$g/profiles/$profile" | tr -d '\r')
[ "$sensitivity" = 10 ] || fail "setting: the sensitivity is '$sensitivity', not the default 10"
grep -q "^Scroll *= *14" "$g/profiles/$profile" || fail "setting: the scroll speed beside it was not kept"
grep -q "^Name *= *$name" "$g/profiles/$profile" || fail "setting: the profile's name '$name' was not kept"
run_game setting "sys.quit" 0
grep -qF "out of range" "$g/console.log" && fail "setting: the default did not stand on the next start"
echo "setting: the sensitivity of 1e30 is refused and named, the default stands, the rest is read"

# The player's highscore file damaged on disk.
make_game highscore
run_game highscore "sys.quit" 0
profile=$(ls "$g/profiles" | grep -E '^[0-9]+\.pro$' | head -1)
[ -n "$profile" ] || fail "highscore: the first start made no profile\n$(ls "$g/profiles")"
hiscore=${profile%.pro}_hiscore2.pro
[ -s "$g/profiles/$hiscore" ] || fail "highscore: the first start made no $hiscore\n$(ls "$g/profiles")"
name=$(sed -n 's/^Name *= *//p' "$g/profiles/$hiscore" | tr -d '\r' | head -1)
python3 - "$g/profiles/$hiscore" <<'EOF' || fail "highscore: $hiscore holds no name"
import sys
path = sys.argv[1]
data = bytearray(open(path, 'rb').read())
at = data.find(b'Name')
if at < 0:
    sys.exit(1)
data[at] ^= 0x20
open(path, 'wb').write(bytes(data))
EOF
cp "$g/profiles/$hiscore" "$work/highscore/damaged.pro"
profile_before=$(md5sum <"$g/profiles/$profile")
run_game highscore "sys.quit" 0
expect_line highscore "'profiles/$hiscore' cannot be read (its check value does not match); it is kept as 'profiles/$hiscore.damaged'"
cmp -s "$work/highscore/damaged.pro" "$g/profiles/$hiscore.damaged" ||
  fail "highscore: the backup is not the damaged file as it was"
grep -q "^Name *= *$name" "$g/profiles/$hiscore" || fail "highscore: the new file does not carry the name '$name'"
[ "$(md5sum <"$g/profiles/$profile")" = "$profile_before" ] || fail "highscore: the profile itself changed"
run_game highscore "sys.quit" 0
grep -qF "cannot be read" "$g/console.log" && fail "highscore: the new highscore file does not read back"
cmp -s "$work/highscore/damaged.pro" "$g/profiles/$hiscore.damaged" || fail "highscore: the backup changed on the next start"
echo "highscore: the damaged file is kept aside, a new one started under the name, and it reads back"
