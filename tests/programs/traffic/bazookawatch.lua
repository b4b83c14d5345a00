-- Early in the pre-simulation, which the run makes long, a car of a family that has nobody in the
-- city is parked at the south end of the north-south road, away from the
-- families' safehouses on the east-west road, and a bazooka man of the first
-- family is put 12 units up the road from it, facing it, with his second
-- weapon and the family's automatic attack on. The computer families' own
-- automatic attack is switched off, so that none of their gunmen takes him on
-- while he fights. His rockets must make the car burn out. Each finding is
-- one console line starting "BAZOOKACHECK".

local start = 30
local budget = 900

local function step()
  return math.floor(rk.getgametime() / 64)
end

local function familyid(slot)
  return rk.stringtouserdata(string.format("%d", 536870912 + slot))
end

local function road(x, z)
  return map.isaccessible(x, z, map.road)
end

while step() < start do
  vx.wait()
end

local families = family.getfamilies()
local mine = families[0] or families[1]
local rival = familyid(6)
for _, other in pairs(families) do
  if other ~= mine and type(other) ~= "number" then
    family.setautoattack(other, false)
  end
end

-- Spots on the lane of the north-south road, the car nearer the city's
-- edge; the first whose line of fire no parked car or lamp crosses is taken.
local lane = 58.75
local spots = { 92, 90, 88, 86 }
local cz, sz
for _, z in ipairs(spots) do
  if road(lane, z) and road(lane, z - 12) and map.haslineofsight(lane, z - 12, lane, z - 2.5) then
    cz, sz = z, z - 12
    break
  end
end
if cz == nil then
  print("BAZOOKACHECK NOSPOT")
  return
end
local car = world.activatevehicle("TOWNCAR", 3.1415927, lane, cz, rival)
if car == nil then
  print("BAZOOKACHECK NOCAR")
  return
end
local cx, carz = rk.getvehicleposition(car)
local shooter = world.activatecharacter("BAZOOKAUNIT")
family.addsoldier(mine, shooter)
charactercmd.setposition(shooter, lane, sz)
family.addammo(mine, 4, 20)
family.setautoattack(mine, true)
charactercmd.usesecondaryweapon(mine, shooter)
charactercmd.setdirection(mine, shooter, "SOUTH")
print(string.format("BAZOOKACHECK PLACED %.1f %.1f %.1f %.1f", cx, carz, lane, sz))

local ammo = family.getammopoolvalue(mine, 4)
local fired = false
local owned = true
local life = character.getlife(shooter)
while step() < start + budget do
  vx.wait()
  if step() % 50 == 0 then
    print(string.format("BAZOOKACHECK AT %d %d %d", step() - start, family.getammopoolvalue(mine, 4),
                        family.getvehicles(rival).n))
  end
  if owned and character.getlife(shooter) < life then
    life = character.getlife(shooter)
    print(string.format("BAZOOKACHECK WOUNDED %d %.2f", step() - start, life))
  end
  if not fired and family.getammopoolvalue(mine, 4) < ammo then
    fired = true
    print("BAZOOKACHECK FIRED " .. (step() - start))
  end
  if owned and family.getvehicles(rival).n == 0 then
    owned = false
    print("BAZOOKACHECK EXPLODED " .. (step() - start))
  end
  if not rk.isvehiclevalid(car) then
    print("BAZOOKACHECK BURNEDOUT " .. (step() - start))
    return
  end
end
print("BAZOOKACHECK TIMEOUT")
