-- Early in the pre-simulation, which the run makes long, a car of a family that has nobody in the
-- city is parked on the east-west road, and a bazooka man of the first
-- family is put 12 units along the road from it, facing it, with his second
-- weapon and the family's automatic attack on. His rockets must make the car
-- burn out. Each finding is one console line starting "BAZOOKACHECK".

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

-- The car, somewhere on the east-west road; first the lane near the west end.
local car = world.activatevehiclesimple("TOWNCAR", 20, 47.5, rival)
if car == nil then
  print("BAZOOKACHECK NOCAR")
  return
end
local cx, cz = rk.getvehicleposition(car)
local dx, dz = 12, 0
if not (road(cx + 5, cz) and road(cx - 5, cz)) then
  dx, dz = 0, 12
end
if not road(cx + dx, cz + dz) then
  dx, dz = -dx, -dz
end
local shooter = world.activatecharacter("BAZOOKAUNIT")
family.addsoldier(mine, shooter)
charactercmd.setposition(shooter, cx + dx, cz + dz)
family.addammo(mine, 3, 20)
family.setautoattack(mine, true)
charactercmd.usesecondaryweapon(mine, shooter)
local facing = "WEST"
if dx < 0 then
  facing = "EAST"
elseif dz > 0 then
  facing = "NORTH"
elseif dz < 0 then
  facing = "SOUTH"
end
charactercmd.setdirection(mine, shooter, facing)
print(string.format("BAZOOKACHECK PLACED %.1f %.1f %.1f %.1f", cx, cz, cx + dx, cz + dz))

local ammo = family.getammopoolvalue(mine, 3)
local fired = false
local owned = true
while step() < start + budget do
  vx.wait()
  if step() % 50 == 0 then
    print(string.format("BAZOOKACHECK AT %d %d %d", step() - start, family.getammopoolvalue(mine, 3),
                        family.getvehicles(rival).n))
  end
  if not fired and family.getammopoolvalue(mine, 3) < ammo then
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
