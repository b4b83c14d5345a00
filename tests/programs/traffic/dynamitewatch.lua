-- Early in the pre-simulation, which the run makes long, a bomber of the
-- second family (a computer player) with his second weapon, the dynamite, and
-- a few sticks in his family's stock stands at the south end of the
-- north-south road, away from the families' safehouses, and a gunman of the
-- first family stands 10 units up the road from him, once no car is on that
-- stretch of the road. Only the bomber's family keeps its automatic attack,
-- so that nobody else starts a fight there. His sticks must fly, go off and
-- hurt the gunman. Each finding is one console line starting "DYNAMITECHECK".

local start = 30
local budget = 400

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
  if type(other) ~= "number" and other ~= theirs then
    family.setautoattack(other, false)
  end
end
family.setautoattack(theirs, true)

local lane = 58.75

-- The script id of a vehicle slot, as the saved games write it.
local function vehicleid(slot)
  return rk.stringtouserdata(string.format("%d", -1610612736 + slot))
end

-- The city's cars drive this road. The two men are put down where a car
-- could not already stand between them or on either of them: the stretch of
-- the road a few units past both is waited for until no car is on it (a car
-- that comes along later brakes for the first man it meets).
local function roadbusy()
  for slot = 0, 63 do
    local id = vehicleid(slot)
    if rk.isvehiclevalid(id) then
      local x, z = rk.getvehicleposition(id)
      if math.abs(x - lane) < 4 and z > 78 - 6 and z < 88 + 6 then
        return true
      end
    end
  end
  return false
end
local held = 0
while roadbusy() and held < 400 do
  vx.wait()
  held = held + 1
end
print(string.format("DYNAMITECHECK ROAD %s %d", tostring(not roadbusy()), held))

local placed = step()
local bomber = world.activatecharacter("BOMBER")
family.addsoldier(theirs, bomber)
charactercmd.setposition(bomber, lane, 88)
family.addammo(theirs, 4, 5)
charactercmd.usesecondaryweapon(theirs, bomber)
charactercmd.setdirection(theirs, bomber, "NORTH")
local target = world.activatecharacter("GUNMAN")
family.addsoldier(mine, target)
charactercmd.setposition(target, lane, 78)
local sticks = family.getammopoolvalue(theirs, 4)
local life = character.getlife(target)
local thrown = false

-- The city's cars drive this road: one passing between the two men hides one
-- from the other for a moment, so the line between them is judged once the
-- road between them is clear, within a few seconds.
local clear = map.haslineofsight(lane, 88, lane, 78)
local waited = 0
while not clear and waited < 100 do
  vx.wait()
  waited = waited + 1
  clear = map.haslineofsight(lane, 88, lane, 78)
end
print(string.format("DYNAMITECHECK PLACED %s", tostring(clear)))

while step() < placed + budget do
  vx.wait()
  if not thrown and family.getammopoolvalue(theirs, 4) < sticks then
    thrown = true
    print("DYNAMITECHECK THROWN " .. (step() - placed))
  end
  if thrown and character.getlife(target) < life then
    print(string.format("DYNAMITECHECK HURT %d %d", step() - placed, life - character.getlife(target)))
    return
  end
end
print(string.format("DYNAMITECHECK TIMEOUT %d %d", family.getammopoolvalue(theirs, 4), character.getlife(target)))
