#!/usr/bin/env bash
# The boss fights back as a person makes him, through a real X server: the
# pointer moved and the buttons pressed with xdotool. The game starts by the
# instant start on a custom map (a copy of the Quayside against one computer
# family) whose start keeps the player's boss in the street before his
# safehouse and puts one of the rival's gunmen next to him; nobody fires on
# his own. A click selects the boss, a right click on the gunman (the cursor
# says "Attack") must make the boss shoot him: the gunman loses hit points
# and the family's bullets go down. Then the program is quit from its console.
#
#   boss-fight-walk.sh <built game folder> <scratch folder>
#
# Exit code 77 (skipped) without Xvfb, xdotool, xdpyinfo, xwininfo or
# python3. Screenshots (with ImageMagick's import) stay in the scratch folder.
#
# The run's own script (a local one, outside the world step) only watches and
# points the camera, as a player's keys would: at the boss until he is
# selected, then at the gunman. It logs "FIGHTWALK" lines.
set -u
fail() { shot failed 2>/dev/null; echo "FAILED: $*"; grep -a "FIGHTWALK" "$G/console.log" 2>/dev/null; tail -20 "$G/console.log" 2>/dev/null; exit 1; }
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$HERE/../../support/x-walk-support.sh"
begin_game_walk "$1" "$2"
printf '[Server]\nRandomRandom=0\n' >>"$G/config/rk.ini"

custom_map_of fightwalk data/maps/quayside/quayside.ini "quayside"
sed -i 's/^NumPlayers=[0-9]*/NumPlayers=2/' "$G/Custom/fightwalk/map.ini"
printf '\n[AIPlayers]\nModifiers=data/text/aisettings/mp_weak.ini\n' >>"$G/Custom/fightwalk/map.ini"
cp "$HERE/../../programs/PlayerHelpers.lua" "$G/Custom/fightwalk/"
{
  cat "$G/data/lua/mapsetup/stdsetup.lua"
  echo 'vx.include("Custom/fightwalk/PlayerHelpers.lua")'
  cat <<'EOF'

-- Nobody fires on his own and nothing ends the game; the boss stays where
-- the start put him, before his door.
do
  playerhelpers.each(family.getfamilies(), function(f)
    family.setautoattack(f, false)
  end)
  world.winlose_checkotherfamilies(false)
  world.winlose_checksafehouselost(false)
  local me = playerhelpers.human()
  local capo = family.getcapo(me)
  local cx, cz = character.getposition(capo)
  charactercmd.positionclick(me, capo, cx, cz, false)
end
rk.startscript("Custom/fightwalk/watch.lua")
EOF
} >"$G/Custom/fightwalk/setup.lua"
# Once the pre-simulation is over, the world script puts the gunman by the
# boss.
cat >"$G/Custom/fightwalk/world.lua" <<'EOF'
vx.include("Custom/fightwalk/PlayerHelpers.lua")
while rk.gettimestep() < 305 do
  vx.wait()
end
local me = playerhelpers.human()
local capo = family.getcapo(me)
local rival, foe = nil, nil
playerhelpers.each(family.getfamilies(), function(f)
  if f ~= me and rival == nil then
    rival = f
    playerhelpers.each(family.getsoldiers(f), function(s)
      if foe == nil and s ~= family.getcapo(f) then
        foe = s
      end
    end)
  end
end)
local cx, cz = character.getposition(capo)
-- On the town's side of him: a camera held inside the city's limits can
-- look straight at him there.
local fx, fz = cx + 4.0, cz
charactercmd.setposition(foe, fx, fz)
-- His family's computer would send him elsewhere: he is told to hold his
-- spot until the boss has hit him.
local life = character.getlife(foe)
while character.getlife(foe) >= life do
  local x, z = character.getposition(foe)
  if (x - fx) * (x - fx) + (z - fz) * (z - fz) > 0.25 then
    charactercmd.positionclick(rival, foe, fx, fz, false)
  end
  for _ = 1, 5 do
    vx.wait()
  end
end
EOF
sed -i 's|^\[Logic\]$|[Logic]\nWorldScript=Custom/fightwalk/world.lua|' "$G/Custom/fightwalk/map.ini"
grep -q '^WorldScript=Custom/fightwalk/world.lua' "$G/Custom/fightwalk/map.ini" || fail "the map has no logic section"
cat >"$G/Custom/fightwalk/watch.lua" <<'EOF'
vx.include("Custom/fightwalk/PlayerHelpers.lua")
local each = playerhelpers.each
local me = playerhelpers.human()
local capo = family.getcapo(me)
local foe = nil
each(family.getfamilies(), function(f)
  if f ~= me and foe == nil then
    each(family.getsoldiers(f), function(s)
      if foe == nil and s ~= family.getcapo(f) then
        foe = s
      end
    end)
  end
end)
while rk.gettimestep() < 320 do
  vx.wait()
end
local cx, cz = character.getposition(capo)
local life = character.getlife(foe)
local bullets = family.getammopoolvalue(me, 0)
print(string.format("FIGHTWALK PLACED %.1f %.1f life %d bullets %d", cx, cz, life, bullets) .. " boss " .. tostring(capo) .. " gunman " .. tostring(foe))
local selected, hit, looking = false, false, false
while true do
  if not selected then
    local x, z = character.getposition(capo)
    ui.lookat(x, z)
    each(ui.getselectedcharacters(), function(c)
      if c == capo then
        selected = true
        print("FIGHTWALK SELECTED")
      end
    end)
  elseif character.getlife(foe) > 0 or hit then
    local x, z = character.getposition(foe)
    -- Where the camera looks after a frame of its own, which keeps it inside
    -- the city's limits, not where it was just told to look.
    local tx, _, tz = ui.getcameratarget(0)
    if not looking and (tx - x) * (tx - x) + (tz - z) * (tz - z) < 0.04 then
      looking = true
      print("FIGHTWALK LOOKING")
    end
    ui.lookat(x, z)
    if rk.gettimestep() % 20 == 0 then
      local bx, bz = character.getposition(capo)
      print(string.format("FIGHTWALK AT %d foe %.1f %.1f %s life %d boss %.1f %.1f %s", rk.gettimestep(), x, z, tostring(character.getstate(foe)), character.getlife(foe), bx, bz, tostring(character.getstate(capo))))
    end
    if not hit and character.getlife(foe) < life and family.getammopoolvalue(me, 0) < bullets then
      hit = true
      print(string.format("FIGHTWALK HIT life %d bullets %d", character.getlife(foe), family.getammopoolvalue(me, 0)))
    end
  end
  vx.wait()
end
EOF
instant_start_map Custom/fightwalk/map.ini

start_walk_program 191
await "FIGHTWALK PLACED" 1 300 || fail "the start placed no gunman by the boss"
sed -i 's/^InstantStart=1/InstantStart=0/' "$G/config/user.ini"
find_window
pointer_one_to_one
home

# The boss's picture at the top left selects him.
click 52 65
await "FIGHTWALK SELECTED" 1 5 || fail "no click on the boss selected him"
shot 1-boss-selected
# Now the camera looks at the gunman's feet: a right click on his body, a
# little above them, sends the boss at him.
await "FIGHTWALK LOOKING" 1 30 || fail "the camera never came to the gunman"
caught_up
to 512 360
shot 2-pointer-on-the-gunman
click 512 360 3
await "FIGHTWALK HIT" 1 60 || { shot 3-no-hit; fail "the boss did not shoot the gunman he was sent at"; }
shot 3-hit
quit_walk_program
grep -a "FIGHTWALK" "$G/console.log"
echo "walk done: the boss shot the gunman a right click sent him at"
