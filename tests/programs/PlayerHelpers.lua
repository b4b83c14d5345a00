-- What the program runs' player scripts (CampaignPlay.lua, FirstMinute.lua,
-- MapProbe.lua, and the world and set-up scripts the whole-program runs write
-- for their custom maps) each need to find in the city. Each run copies this
-- file beside its script and includes it first; the script takes the helpers
-- from the table playerhelpers. Everything here only reads the world, so it
-- may run in the deterministic engine.
playerhelpers = {}

-- Calls visit with each entry of a list the game gives (counted from 0,
-- ended by nil); no list visits nothing.
function playerhelpers.each(list, visit)
  local k = 0
  while list ~= nil and list[k] ~= nil do
    visit(list[k])
    k = k + 1
  end
end

-- The entries of a list the game gives (counted from 0, ended by nil).
function playerhelpers.count(list)
  local n = 0
  while list ~= nil and list[n] ~= nil do
    n = n + 1
  end
  return n
end

-- The first family that no computer plays.
function playerhelpers.human()
  local families = family.getfamilies()
  local i = 0
  while families[i] ~= nil do
    local info = family.getplayerinfo(families[i])
    if info ~= nil and not info.ai then
      return families[i]
    end
    i = i + 1
  end
  return nil
end

-- The family's overlord: its soldier of the NPC boss type.
function playerhelpers.overlord(f)
  local soldiers = family.getsoldiers(f)
  local i = 0
  while soldiers ~= nil and soldiers[i] ~= nil do
    if character.gettype(soldiers[i]) == "NPCBOSS" then
      return soldiers[i]
    end
    i = i + 1
  end
  return nil
end

function playerhelpers.distance(ax, ay, bx, by)
  return math.sqrt((ax - bx) * (ax - bx) + (ay - by) * (ay - by))
end

-- Where every family's boss stands, in the families' order: {f = family,
-- x, y} for each family that has one.
function playerhelpers.bosses()
  local list = {}
  local families = family.getfamilies()
  local i = 0
  while families[i] ~= nil do
    local capo = family.getcapo(families[i])
    if capo ~= nil then
      local x, y = character.getposition(capo)
      list[#list + 1] = {f = families[i], x = x, y = y}
    end
    i = i + 1
  end
  return list
end

-- The prospects waiting at the house's table, the front's first. The table
-- lists its empty places too, as nobody.
function playerhelpers.tableprospects(house)
  local prospects = {}
  for _, back in ipairs({false, true}) do
    local recruits = building.gettablerecruits(house, back)
    local k = 0
    while recruits ~= nil and recruits[k] ~= nil do
      if character.gettype(recruits[k]) == "PROSPECT" then
        prospects[#prospects + 1] = recruits[k]
      end
      k = k + 1
    end
  end
  return prospects
end

-- The free shop a player would try next, and its manager: of the buildings
-- with a manager that nobody owns or extorts, the one nearest to the capo,
-- one with a hoodlum (whose manager may refuse and send him at the capo)
-- only after every one without. A safehouse, a church and a police station
-- strike no bargain. The script's own cost(b, kind, mx, my) passes over a
-- building (nil) or adds to its distance.
function playerhelpers.nearestshop(capo, cost)
  local cx, cy = character.getposition(capo)
  local best, bestmanager, bestscore = nil, nil, nil
  local buildings = building.getbuildings()
  local i = 0
  while buildings ~= nil and buildings[i] ~= nil do
    local b = buildings[i]
    local kind = building.getbusinesskind(b)
    local manager = building.getstoremanager(b)
    if kind ~= nil and kind ~= "SAFEHOUSE" and kind ~= "CHURCH" and kind ~= "POLICESTATION" and manager ~= nil and
       building.getowner(b) == nil and building.getextortioner(b) == nil then
      local mx, my = character.getposition(manager)
      local extra = 0
      if cost ~= nil then
        extra = cost(b, kind, mx, my)
      end
      if extra ~= nil then
        local score = playerhelpers.distance(cx, cy, mx, my) + extra
        if building.gethoodlum(b) ~= nil then
          score = score + 1000
        end
        if bestscore == nil or score < bestscore then
          best, bestmanager, bestscore = b, manager, score
        end
      end
    end
    i = i + 1
  end
  return best, bestmanager
end
