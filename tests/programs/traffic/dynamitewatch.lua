-- Early in the pre-simulation, which the run makes long, a bomber of the
-- second family (a computer player) with his second weapon, the dynamite, and
-- a few sticks in his family's stock stands at the south end of the
-- north-south road, away from the families' safehouses, and a gunman of the
-- first family stands 10 units up the road from him. Only the bomber's family
-- keeps its automatic attack, so that nobody else starts a fight there. His
-- sticks must fly, go off and hurt the gunman. Each finding is one console
-- line starting "DYNAMITECHECK".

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
local bomber = world.activatecharacter("BOMBER")
family.addsoldier(theirs, bomber)
charactercmd.setposition(bomber, lane, 88)
family.addammo(theirs, 4, 5)
charactercmd.usesecondaryweapon(theirs, bomber)
charactercmd.setdirection(theirs, bomber, "NORTH")
local target = world.activatecharacter("GUNMAN")
family.addsoldier(mine, target)
charactercmd.setposition(target, lane, 78)
print(string.format("DYNAMITECHECK PLACED %s", tostring(map.haslineofsight(lane, 88, lane, 78))))

local sticks = family.getammopoolvalue(theirs, 4)
local life = character.getlife(target)
local thrown = false
while step() < start + budget do
  vx.wait()
  if not thrown and family.getammopoolvalue(theirs, 4) < sticks then
    thrown = true
    print("DYNAMITECHECK THROWN " .. (step() - start))
  end
  if thrown and character.getlife(target) < life then
    print(string.format("DYNAMITECHECK HURT %d %d", step() - start, life - character.getlife(target)))
    return
  end
end
print(string.format("DYNAMITECHECK TIMEOUT %d %d", family.getammopoolvalue(theirs, 4), character.getlife(target)))
