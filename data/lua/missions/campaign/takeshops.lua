-- A campaign mission: the boss wants the family to hold so many businesses
-- of the city (its safehouses not counted). The node's extra argument is
-- "<level key> <businesses> [last]": the boss's words are the language
-- file's texts <key>_SHOPS_<businesses> and <key>_SHOPS_<businesses>_DONE
-- (category npcbossdialog); "last" marks the level's last mission, whose end
-- defines the world tag <key>_DONE that ends the level.
vx.include("data/lua/missions/campaign/missionsteps.lua")
local own = rk.stringtouserdata(arg[0])
local words = splitwords(arg[1])
local key = words[1] or "CAMPAIGN"
local wanted = tonumber(words[2] or "1") or 1
local last = words[3] == "last"
local text = key .. "_SHOPS_" .. wanted

local function issafehouse(b)
  return building.getbusinesskind(b) == "SAFEHOUSE"
end

-- A building that counts as a business of its own: the back part of a
-- building goes with its front, and the safehouses are the families' homes.
local function isbusiness(b)
  return not issafehouse(b) and not building.isbuildingback(b)
end

-- The businesses the family holds, owned or extorted.
local function held()
  local count = 0
  for _, list in ipairs({family.getownedbuildings(own), family.getextortedbuildings(own)}) do
    local i = 0
    while list ~= nil and list[i] ~= nil do
      if isbusiness(list[i]) then
        count = count + 1
      end
      i = i + 1
    end
  end
  return count
end

-- A business the family can take now: a shop with a manager to talk to
-- that nobody holds. A safehouse, a church and a police station strike no
-- bargain, so the boss never points at one of them.
local function takeable(b)
  local kind = building.getbusinesskind(b)
  if kind == nil or kind == "SAFEHOUSE" or kind == "CHURCH" or kind == "POLICESTATION" or kind == "DEMOLISHED" then
    return false
  end
  if building.isbuildingback(b) or building.getstoremanager(b) == nil then
    return false
  end
  return building.getowner(b) == nil and building.getextortioner(b) == nil
end

-- The middle of the family's safehouse, its home, on the map; nil for a
-- family without one.
local function homeof(f)
  local houses = family.getownedbuildings(f)
  local house = nil
  local k = 0
  while house == nil and houses ~= nil and houses[k] ~= nil do
    if issafehouse(houses[k]) and not building.isbuildingback(houses[k]) then
      house = houses[k]
    end
    k = k + 1
  end
  if house == nil then
    return nil
  end
  local width, depth, back = building.getsizes(house)
  if width == nil then
    return nil
  end
  local x, y = building.buildingtoworld(house, width / 2, (depth + back) / 2)
  if x == nil then
    return nil
  end
  return {x = x, y = y}
end

-- The homes of the other families.
local function rivalhomes()
  local found = {}
  local families = family.getfamilies()
  local i = 0
  while families[i] ~= nil do
    local rival = families[i]
    i = i + 1
    local home = rival ~= own and homeof(rival) or nil
    if home ~= nil then
      found[#found + 1] = home
    end
  end
  return found
end

-- The business the boss points the player at: the takeable one nearest the
-- family's home on its own side of the city (nearer to its home than to any
-- other family's, whose men walk those streets), one on another family's
-- side only when none is left on its own, and one guarded by a hoodlum (its
-- manager may refuse and send him at the capo) only when no other is left.
-- A family without a home counts from its capo. Ties go to the first in the
-- order every machine lists the buildings.
local function nexttarget()
  local home = homeof(own)
  local cx, cy = 0, 0
  if home ~= nil then
    cx, cy = home.x, home.y
  else
    local capo = family.getcapo(own)
    local ok, x, y = false, 0, 0
    if capo ~= nil then
      ok, x, y = pcall(character.getposition, capo)
    end
    if ok and x ~= nil then
      cx, cy = x, y
    end
  end
  local rivals = rivalhomes()
  local all = building.getbuildings()
  local best, bestscore = nil, nil
  local i = 0
  while all ~= nil and all[i] ~= nil do
    local b = all[i]
    -- A manager out of play (gone from the street) has no place to ask.
    local ok, mx, my = false, 0, 0
    if takeable(b) then
      ok, mx, my = pcall(character.getposition, building.getstoremanager(b))
    end
    if ok then
      local dx, dy = mx - cx, my - cy
      local score = dx * dx + dy * dy
      for _, rival in ipairs(rivals) do
        local rx, ry = mx - rival.x, my - rival.y
        if rx * rx + ry * ry < dx * dx + dy * dy then
          score = score + 100000000
          break
        end
      end
      if building.gethoodlum(b) ~= nil then
        score = score + 1000000000
      end
      if bestscore == nil or score < bestscore then
        best, bestscore = b, score
      end
    end
    i = i + 1
  end
  return best
end

-- The objective the last mission left (go back to the boss) stands until
-- the player has heard this one out; then it says where to go.
mission.setdescription(own, bosstext(text), "", "")
mission.showokclosedialog(own, bosstext(text), "")
waitforevent(own, "StartMission")
rk.setobjective(own, bosstext(text))
local marked = nil
while held() < wanted do
  -- The marked shop stays marked until somebody takes it, so the marker does
  -- not hop about while the capo walks.
  local target = marked
  if marked == nil or not takeable(marked) then
    target = nexttarget()
  end
  if target ~= marked then
    if marked ~= nil then
      mission.removebuildingmarker(own, marked)
    end
    if target ~= nil then
      mission.addbuildingmarker(own, target)
    end
    marked = target
  end
  vx.wait()
end
if marked ~= nil then
  mission.removebuildingmarker(own, marked)
end
-- The shop is taken: the objective sends the player back to the boss, or,
-- on the level's last mission, the level ends with the boss's words. The
-- words under his face that sent the player to the shop go with the job.
mission.setdescription(own, bosstext(text .. "_DONE"), "", "")
if last then
  rk.definewstag(key .. "_DONE")
else
  rk.setobjective(own, bosstext(text .. "_DONE"))
end
finishmission(own, bosstext(text .. "_DONE"))
