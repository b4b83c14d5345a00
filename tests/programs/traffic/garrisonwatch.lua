-- Early in the pre-simulation, which the run makes long, the first family's
-- capo is put beside the store manager of the first shop nobody holds, no
-- hoodlum guards and that has fortify spots, with a gunman of the family
-- beside him. Then the family's orders go out through its own order sender,
-- as the player's clicks would send them: the capo talks to the manager and
-- extorts him, talks again and buys the shop, and the gunman is sent to
-- fortify in it. Then the capo, a named boss, gains experience until his
-- business and leadership levels rise. Meanwhile the computer families'
-- guards are watched: one must fortify, and others must walk their posts in
-- the family's own buildings. Each finding is one console line starting
-- "GARRISONCHECK".

local start = 30
local budget = 900

local function step()
  return math.floor(rk.getgametime() / 64)
end

local function wait(steps)
  local until_ = step() + steps
  while step() < until_ do
    vx.wait()
  end
end

local function list(values)
  local out = {}
  if values ~= nil then
    for key, value in pairs(values) do
      if key ~= "n" then
        out[#out + 1] = value
      end
    end
  end
  return out
end

local families = family.getfamilies()
local mine = families[0] or families[1]
local computers = {}
for _, other in pairs(families) do
  if type(other) ~= "number" and other ~= mine then
    computers[#computers + 1] = other
  end
end

-- The computer families' guards every step: the fortified count of their
-- own buildings, and how many of their soldiers walk inside them.
local guardFortified = false
local guardWalking = false
local fortifiedStep = nil
local function watchGuards()
  local fortified, walking = 0, 0
  for _, theirs in ipairs(computers) do
    for _, owned in ipairs(list(family.getownedbuildings(theirs))) do
      fortified = fortified + (building.getnumcurrentfortified(owned) or 0)
    end
    for _, soldier in ipairs(list(family.getsoldiers(theirs))) do
      local x, z = character.getposition(soldier)
      local inside = x ~= nil and map.getbuilding(x, z)
      if inside and building.getowner(inside) == theirs and character.ismoving(soldier) then
        walking = walking + 1
      end
    end
  end
  if not guardFortified and fortified > 0 then
    guardFortified = true
    fortifiedStep = step()
    print(string.format("GARRISONCHECK GUARDFORTIFIED %d %d", step() - start, fortified))
  end
  -- A step after the first guard sat down: the others keep walking.
  if guardFortified and not guardWalking and walking > 0 and step() > fortifiedStep then
    guardWalking = true
    print(string.format("GARRISONCHECK GUARDWALKING %d %d %d", step() - start, fortified, walking))
  end
end

local function waitWatching(steps, done)
  local until_ = step() + steps
  while step() < until_ do
    vx.wait()
    watchGuards()
    if done ~= nil and done() then
      return true
    end
  end
  return done == nil
end

while step() < start do
  vx.wait()
end

local shop, manager
for _, b in ipairs(list(building.getbuildings())) do
  local m = building.getstoremanager(b)
  if shop == nil and m ~= nil and character.gettype(m) == "NPCSTOREMANAGER" and
      building.getbusinesskind(b) ~= "SAFEHOUSE" and building.canbeowned(b) and
      building.getowner(b) == nil and building.gethoodlum(b) == nil and
      (building.getnumfortifyspots(b) or 0) > 0 then
    shop, manager = b, m
  end
end
if shop == nil then
  print("GARRISONCHECK NOSHOP")
  return
end

-- Two walkable spots inside the shop near its manager.
local mx, mz = character.getposition(manager)
local spots = {}
for _, offset in ipairs({ { 1.9, 0 }, { -1.9, 0 }, { 0, 1.9 }, { 0, -1.9 }, { 2.5, 0 }, { -2.5, 0 }, { 0, 2.5 }, { 0, -2.5 } }) do
  local x, z = mx + offset[1], mz + offset[2]
  if map.isaccessible(x, z) and map.getbuilding(x, z) == shop then
    spots[#spots + 1] = { x, z }
  end
end
if #spots < 2 then
  print("GARRISONCHECK NOSPOT")
  return
end

local capo = family.getcapo(mine)
local gunman = world.activatecharacter("GUNMAN")
family.addsoldier(mine, gunman)
family.addmoney(mine, 10000, true)
charactercmd.setposition(capo, spots[1][1], spots[1][2])
charactercmd.setposition(gunman, spots[2][1], spots[2][2])
print(string.format("GARRISONCHECK PLACED %s %.1f %.1f %d", building.getbusinesskind(shop), mx, mz,
                    building.getnumfortifyspots(shop)))

-- The capo talks to the manager and, when the manager's offer is up, the
-- player answers "extort".
wait(5)
charactercmd.characterclick(mine, capo, manager, false)
wait(10)
charactercmd.takeoverbuilding(mine, capo, manager, true)
if not waitWatching(100, function() return building.getextortioner(shop) == mine end) then
  print("GARRISONCHECK NOTEXTORTED")
  return
end
print("GARRISONCHECK EXTORTED " .. (step() - start))

charactercmd.characterclick(mine, capo, manager, false)
wait(10)
charactercmd.takeoverbuilding(mine, capo, manager, false)
if not waitWatching(100, function() return building.getowner(shop) == mine end) then
  print("GARRISONCHECK NOTBOUGHT")
  return
end
print("GARRISONCHECK BOUGHT " .. (step() - start))

-- The gunman sent to fortify in the shop must sit on one of its own spots.
charactercmd.fortify(mine, gunman, shop)
local function fortifiedInShop()
  local x, z = character.getposition(gunman)
  return building.getnumcurrentfortified(shop) == 1 and not character.ismoving(gunman) and
      map.getbuilding(x, z) == shop
end
if not waitWatching(200, fortifiedInShop) then
  print(string.format("GARRISONCHECK NOTFORTIFIED %d", building.getnumcurrentfortified(shop)))
  return
end
print(string.format("GARRISONCHECK FORTIFIED %d %d", step() - start, building.getnumcurrentfortified(shop)))

-- The capo, a named boss, gains experience as a fight would give it: his
-- business and leadership levels follow, each with its message.
print("GARRISONCHECK CAPO " .. tostring(character.gettype(capo)))
for i = 1, 20 do
  charactercmd.addcombatxp(capo, 500)
  wait(1)
end
print(string.format("GARRISONCHECK XP %d %s", step() - start, tostring(character.getlevel(capo))))

waitWatching(start + budget - step(), function() return guardFortified and guardWalking end)
if not (guardFortified and guardWalking) then
  print(string.format("GARRISONCHECK GUARDS %s %s", tostring(guardFortified), tostring(guardWalking)))
end
local still = 0
for _, theirs in ipairs(computers) do
  for _, owned in ipairs(list(family.getownedbuildings(theirs))) do
    still = still + (building.getnumcurrentfortified(owned) or 0)
  end
end
-- The shop's gunman and at least one guard are still on their spots.
if building.getnumcurrentfortified(shop) ~= 1 or still == 0 then
  print(string.format("GARRISONCHECK LEFT %d %d", building.getnumcurrentfortified(shop), still))
  return
end
print(string.format("GARRISONCHECK DONE %d %d", step() - start, still))
