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

-- The first business that the family does not hold, in the order every
-- machine lists them.
local function nexttarget()
  local all = util.getbuildingsinrange(0, 0, 1000000)
  local i = 0
  while all[i] ~= nil do
    local b = all[i]
    if isbusiness(b) and building.getowner(b) ~= own then
      return b
    end
    i = i + 1
  end
  return nil
end

mission.setdescription(own, bosstext(text), "", "")
rk.setobjective(own, bosstext(text))
mission.showokclosedialog(own, bosstext(text), "")
waitforevent(own, "StartMission")
local marked = nil
while held() < wanted do
  local target = nexttarget()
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
if last then
  rk.definewstag(key .. "_DONE")
end
finishmission(own, bosstext(text .. "_DONE"))
