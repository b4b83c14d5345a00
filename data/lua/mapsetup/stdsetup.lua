-- The standard start of a skirmish map: every family buys the free safehouse
-- nearest its start marker and starts there with its boss, two gunmen and
-- the same purse and supplies, enough to recruit from the first minute. The boss and one
-- gunman wait inside, the other gunman at the door.
--
-- The world's start calls this once on every machine alike, before the first
-- step, so it must finish in one go: it never waits, and everything it does
-- happens in the same order everywhere.

-- The start markers the map editor placed: four numbers each (x, height, z,
-- turn), marker k from key 4k on.
local markers = map.getmappoints("StartingPosition")

-- The markers' ground points, by marker number from 0.
local points = {}
if markers ~= nil then
  local m = 0
  while markers[m * 4] ~= nil and markers[m * 4 + 2] ~= nil do
    points[m] = {markers[m * 4], markers[m * 4 + 2]}
    m = m + 1
  end
end

-- The families spread over the markers: the start positions in their order
-- (the colours, 0 first) each take the free marker farthest from the
-- markers already taken (the one nearest the others by the least distance
-- counts; of equal ones the lowest number), the first its own. A map whose
-- safehouses stand in facing pairs across a road thus seats two families
-- across the city from each other and fills a pair only when every pair has
-- one family. A set-up that sets setup_spread to false seats every family
-- at the marker of its own colour.
if setup_spread == nil then
  setup_spread = true
end
local seat = {}
if setup_spread then
  local colours = {}
  local all = family.getfamilies()
  local n = 0
  while all[n] ~= nil do
    local info = family.getplayerinfo(all[n])
    if info ~= nil and info.coloridx ~= nil and points[info.coloridx] ~= nil then
      colours[#colours + 1] = info.coloridx
    end
    n = n + 1
  end
  table.sort(colours)
  local taken, order = {}, {}
  for _, colour in ipairs(colours) do
    local best, bestgap = nil, nil
    if #order == 0 then
      best = colour
    else
      local m = 0
      while points[m] ~= nil do
        if not taken[m] then
          local gap = nil
          for _, other in ipairs(order) do
            local dx = points[m][1] - points[other][1]
            local dz = points[m][2] - points[other][2]
            local d = math.sqrt(dx * dx + dz * dz)
            if gap == nil or d < gap then
              gap = d
            end
          end
          if bestgap == nil or gap > bestgap then
            best, bestgap = m, gap
          end
        end
        m = m + 1
      end
    end
    if best ~= nil then
      taken[best] = true
      order[#order + 1] = best
      seat[colour] = best
    end
  end
end

-- The ground point of a family's start: the marker its start position is
-- seated at (above), or the marker of its colour; nil when the map has no
-- such marker.
local function startpoint(info)
  if info == nil or info.coloridx == nil then
    return nil
  end
  local point = points[seat[info.coloridx] or info.coloridx]
  if point == nil then
    return nil
  end
  return point[1], point[2]
end

-- A character of the type at the safehouse's door, or at the point when the
-- family found no safehouse; nil when nobody could come into play.
local function activate(unittype, house, x, z)
  local unit
  if house ~= nil then
    unit = world.activatecharacter(unittype, house)
  else
    unit = world.activatecharacter(unittype)
    if unit ~= nil then
      charactercmd.setposition(unit, x, z)
    end
  end
  return unit
end

-- Where a unit that came into play stands at the start: on the street before
-- the safehouse door, side units along the front and out units away from
-- it, on the nearest ground a unit can stand on; without a safehouse, beside
-- the start point. A unit that came into play at the door stands there yet.
local function standpoint(unit, house, side, out, x, z)
  if house ~= nil then
    local dx, dz = character.getposition(unit)
    local lx, ly = building.worldtobuilding(house, dx, dz)
    if lx == nil then
      return map.getnearestwalkable(dx + side, dz + out)
    end
    return map.getnearestwalkable(building.buildingtoworld(house, lx + side, ly + out))
  end
  return map.getnearestwalkable(x + side, z + out)
end

-- Every family's money at the start, human or computer alike. A map's own
-- set-up script may set it before it includes this one. The purse hires two
-- gunmen and still pays a chief of police his $3,000 where the map's chief
-- collects taxes; a computer family's money never stays below its own
-- minimum for long, so a smaller purse would leave the player the poorest
-- family in the city.
if setup_startmoney == nil then
  setup_startmoney = 5000
end
-- And its supplies: normal bullets enough for the boss and his gunmen to
-- reload and fight off a first attack, and a few medkits. A family gets more
-- from an arms dealer it holds or buys from.
if setup_startbullets == nil then
  setup_startbullets = 300
end
if setup_startmedkits == nil then
  setup_startmedkits = 10
end

local families = family.getfamilies()
local i = 0
while families[i] ~= nil do
  local f = families[i]
  i = i + 1
  local info = family.getplayerinfo(f)
  local x, z = startpoint(info)
  -- The purse is paid whatever the family's boss takes of its income.
  family.addmoney(f, setup_startmoney, true)
  if setup_startbullets > 0 then
    family.addammo(f, 0, setup_startbullets)
  end
  if setup_startmedkits > 0 then
    family.addammo(f, 3, setup_startmedkits)
  end
  if x ~= nil then
    local house = util.getnearestbuilding(x, z, "SAFEHOUSE")
    if house ~= nil then
      buildingcmd.buildingbuy(house, f)
    end

    -- A set-up may name the boss of the player's family (the campaign's
    -- hero); otherwise the boss is the one the player chose in the lobby.
    local bosstype = info.type
    if setup_herotype ~= nil and not info.ai then
      bosstype = setup_herotype
    end
    local capo = activate(bosstype, house, x, z)
    if capo ~= nil and not character.isfamilysoldier(capo) then
      -- A hero whose own unit class this game does not have yet cannot lead
      -- a family: the family's boss is the standard one in the hero's looks.
      capo = world.activatecharacter("PELNO", house, bosstype)
    end
    if capo ~= nil then
      charactercmd.setname(capo, info.name)
      family.setcapo(f, capo)
      -- The boss starts three units out before his door and goes in to wait
      -- in his office: a rival who comes for him must come through the door.
      charactercmd.setposition(capo, standpoint(capo, house, 0, 3, x, z))
      if house ~= nil then
        charactercmd.inoffice(f, capo, house)
      end
    end
    -- His gunmen stand guard either side of him, nearer the door; the first
    -- then goes in and keeps the safehouse, which a rival would otherwise
    -- walk into and take while the family's people stand in the street.
    for n = 1, 2 do
      local gunman = activate("GUNMAN", house, x, z)
      if gunman ~= nil then
        family.addsoldier(f, gunman)
        charactercmd.setposition(gunman, standpoint(gunman, house, 5 * n - 7.5, 1.5, x, z))
        if n == 1 and house ~= nil then
          charactercmd.inoffice(f, gunman, house)
        end
      end
    end
  end
end

-- What wins the game, for the pause menu above the city's hints. A campaign
-- level says its own and sets setup_objective to false before it includes
-- this script.
if setup_objective == nil then
  setup_objective = rk.localize("SKIRMISH_OBJECTIVE", "objective")
end
if setup_objective then
  local all = family.getfamilies()
  local k = 0
  while all[k] ~= nil do
    local info = family.getplayerinfo(all[k])
    if info ~= nil and not info.ai then
      rk.setobjective(all[k], setup_objective)
    end
    k = k + 1
  end
end
