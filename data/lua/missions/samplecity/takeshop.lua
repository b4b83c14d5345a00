-- The boss wants a shop of the city in the family's hands: the first one
-- the family does not own yet. The node's extra argument picks the words:
-- "first" for the first shop, "second" for the one after it.
vx.include("data/lua/missions/samplecity/missionsteps.lua")
local family = rk.stringtouserdata(arg[0])
local which = arg[1] or "first"

local offers = {
  first = "There is a shop down the road that pays nobody. Make it pay us.",
  second = "Another shop is open for business. Take it before the others do.",
}
local thanks = {
  first = "The shop is ours. That is how it is done.",
  second = "Two shops, and the street knows our name. Well done.",
}

-- Every machine lists the buildings in the same order, so every machine
-- picks the same shop.
local function ownedby(shop)
  if building and building.getowner then
    return building.getowner(shop) == family
  end
  local owned = util.getbuildingsinrange(0, 0, 1000000, nil, nil, family)
  local i = 0
  while owned[i] ~= nil do
    if owned[i] == shop then
      return true
    end
    i = i + 1
  end
  return false
end

local function pickshop()
  local all = util.getbuildingsinrange(0, 0, 1000000)
  local safehouses = util.getbuildingsinrange(0, 0, 1000000, "SAFEHOUSE")
  local i = 0
  while all[i] ~= nil do
    local candidate = all[i]
    local issafehouse = false
    local j = 0
    while safehouses[j] ~= nil do
      if safehouses[j] == candidate then
        issafehouse = true
      end
      j = j + 1
    end
    if not issafehouse and not ownedby(candidate) then
      return candidate
    end
    i = i + 1
  end
  return nil
end

mission.showokclosedialog(family, bosstext(offers[which]), "")
waitforevent(family, "StartMission")
local shop = pickshop()
if shop ~= nil then
  mission.addbuildingmarker(family, shop)
  while not ownedby(shop) do
    vx.wait()
  end
end
-- The first shop is the family's first step into the city: a moment worth
-- a picture.
if which == "first" then
  rk.splashscreen("data/user_interface/splash/docks_at_night.png", "The docks are listening",
                  "One shop pays us now, and every shopkeeper on the waterfront has heard of it. " ..
                  "The other families have heard too.")
end
finishmission(family, thanks[which])
