-- Just before the computer players wake, two bombers of the second family (a
-- computer player), with explosives in their family's stock, stand by its
-- safehouse, and a gunman of the first family stands 10 units from them,
-- nearer the door. Nobody's automatic attack is on, and no other unit of the
-- computer family may be taken into a squad: the bombers fight only when
-- their computer player sends them, and with their ordinary weapon, the hand
-- grenade. The script orders nothing. A grenade must be thrown, fly, go off
-- and hurt the gunman. Each finding is one console line starting
-- "GRENADECHECK".

local start = 120
local budget = 300

local function step()
  return math.floor(rk.getgametime() / 64)
end

while step() < start do
  vx.wait()
end

local families = family.getfamilies()
local mine = families[0]
local theirs = families[1]
for _, other in pairs(families) do
  if type(other) ~= "number" then
    family.setautoattack(other, false)
  end
end
local others = family.getsoldiers(theirs)
for _, unit in pairs(others) do
  if type(unit) ~= "number" then
    charactercmd.setavailabletounitmanager(unit, false)
  end
end

-- Beside the computer family's safehouse, where a rival is worth the most to
-- it, on open ground in sight of each other.
local houses = family.getownedbuildings(theirs)
local hx, hz = map.getnearestwalkable(building.buildingtoworld(houses[0], 5, 10))
local bx, bz, tx, tz
-- The walkable spot at a point, or nothing off the map or off the pavement.
local function open(x, z)
  local ok, wx, wz = pcall(map.getnearestwalkable, x, z)
  if ok and math.abs(wx - x) < 1 and math.abs(wz - z) < 1 then
    return wx, wz
  end
end
for r = 2, 24, 2 do
  for _, d in ipairs({ { 1, 0 }, { -1, 0 }, { 0, 1 }, { 0, -1 } }) do
    local ax, az = open(hx + d[1] * r, hz + d[2] * r)
    local cx, cz = open(hx + d[1] * (r + 10), hz + d[2] * (r + 10))
    if bx == nil and ax ~= nil and cx ~= nil and map.haslineofsight(ax, az, cx, cz) then
      tx, tz, bx, bz = ax, az, cx, cz
    end
  end
end
if bx == nil then
  print("GRENADECHECK NOSPOT")
  return
end
local bombers = {}
for i = 1, 2 do
  local bomber = world.activatecharacter("BOMBER")
  family.addsoldier(theirs, bomber)
  charactercmd.setposition(bomber, map.getnearestwalkable(bx + (i - 1.5) * 2, bz))
  bombers[i] = bomber
end
family.addammo(theirs, 4, 20)
local target = world.activatecharacter("GUNMAN")
family.addsoldier(mine, target)
charactercmd.setposition(target, tx, tz)
print(string.format("GRENADECHECK PLACED %s %s %.1f %.1f %.1f %.1f", tostring(map.haslineofsight(bx, bz, tx, tz)),
                    tostring(character.isusingsecondaryweapon(bombers[1])), bx, bz, tx, tz))

-- A grenade costs one explosive of the family's stock: a step in which the
-- stock falls by one is a throw.
local stock = family.getammopoolvalue(theirs, 4)
local life = character.getlife(target)
local thrown = false
while step() < start + budget do
  vx.wait()
  local now = family.getammopoolvalue(theirs, 4)
  if not thrown and now == stock - 1 then
    thrown = true
    print("GRENADECHECK THROWN " .. (step() - start))
  end
  stock = now
  if character.getlife(target) < life then
    print(string.format("GRENADECHECK HURT %s %d %d", tostring(thrown), step() - start,
                        life - character.getlife(target)))
    return
  end
end
print(string.format("GRENADECHECK TIMEOUT %d %d", stock, character.getlife(target)))
