-- World script of the sample city's copy in the first-minute run. Once the
-- pre-simulation (first_presim steps) is over it plays the human family's
-- first minute with the orders a player's clicks send:
--   1. the capo walks into the safehouse's office and right-clicks a recruit
--      waiting at its table;
--   2. the capo walks to the manager of the nearest free shop (round a
--      rival's house that lies on the way, not past its door), right-clicks
--      him, and answers "extort" (or, where the shop cannot be extorted,
--      "take over").
-- It prints a line per stage:
--   FIRST START <step> <game seconds>
--   FIRST HIRED <seconds since the start> <recruits of the family before> <after>
--   FIRST SHOP <building> <kind> <extort|takeover>
--   FIRST DETOUR <seconds> <x> <y> (the point beside a rival's house, passed)
--   FIRST TALK <seconds>, FIRST ANSWER <seconds> <extort|takeover>
--   FIRST BUSINESS <seconds since the start> <extorted|owned>

local presim = first_presim or 300

local function count(list)
  local n = 0
  while list ~= nil and list[n] ~= nil do
    n = n + 1
  end
  return n
end

local function human()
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

local function tablerecruit(house)
  for _, back in ipairs({false, true}) do
    -- An empty place at the table is listed too, as nobody.
    local recruits = building.gettablerecruits(house, back)
    local k = 0
    while recruits ~= nil and recruits[k] ~= nil do
      if character.gettype(recruits[k]) == "PROSPECT" then
        return recruits[k]
      end
      k = k + 1
    end
  end
  return nil
end

local function distance(ax, ay, bx, by)
  return math.sqrt((ax - bx) * (ax - bx) + (ay - by) * (ay - by))
end

-- Where every family's boss stands once the pre-simulation is over: at home.
local function homes()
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

-- The free shop a player would try first, and its manager: the nearest to
-- the capo in the safehouse without a hoodlum, else the nearest with one
-- (whose manager may refuse and send him at the capo). A church and a police
-- station strike no bargain.
local function nearestshop(f, capo)
  local cx, cy = character.getposition(capo)
  local best, bestmanager, bestscore = nil, nil, nil
  local buildings = building.getbuildings()
  local i = 0
  while buildings[i] ~= nil do
    local b = buildings[i]
    local kind = building.getbusinesskind(b)
    local manager = building.getstoremanager(b)
    if kind ~= nil and kind ~= "SAFEHOUSE" and kind ~= "CHURCH" and kind ~= "POLICESTATION" and manager ~= nil and
       building.getowner(b) == nil and building.getextortioner(b) == nil then
      local mx, my = character.getposition(manager)
      local score = distance(cx, cy, mx, my)
      if building.gethoodlum(b) ~= nil then
        score = score + 1000
      end
      if bestscore == nil or score < bestscore then
        best, bestmanager, bestscore = b, manager, score
      end
    end
    i = i + 1
  end
  return best, bestmanager
end

-- A player walks his boss around a rival's house rather than past its door,
-- where its guards take him for an intruder: the point beside the nearest
-- rival home that the straight way to (tx, ty) passes too close, or nil.
local function detour(f, start, cx, cy, tx, ty)
  local reach = 14.0
  for _, home in ipairs(start) do
    if home.f ~= f then
      local dx, dy = tx - cx, ty - cy
      local length2 = dx * dx + dy * dy
      local t = 0.0
      if length2 > 0.0 then
        t = math.max(0.0, math.min(1.0, ((home.x - cx) * dx + (home.y - cy) * dy) / length2))
      end
      local px, py = cx + t * dx, cy + t * dy
      local d = distance(px, py, home.x, home.y)
      if d < reach and t > 0.0 and t < 1.0 then
        local ox, oy = px - home.x, py - home.y
        if d < 0.01 then
          ox, oy, d = -dy, dx, math.sqrt(length2)
        end
        return home.x + ox / d * reach, home.y + oy / d * reach
      end
    end
  end
  return nil
end

function firstminute()
  local f = nil
  local start = nil
  local stage = "hire"
  local before = 0
  local shop, manager, answer = nil, nil, nil
  local talked = -1
  local last = -1
  local start_homes = nil
  local wx, wy = nil, nil
  while true do
    local step = rk.gettimestep()
    if step ~= last and step > presim then
      last = step
      if f == nil then
        f = human()
        start = vx.gettime()
        before = count(family.getsoldiers(f))
        start_homes = homes()
        vx.cprint("FIRST START " .. step .. " " .. math.floor(start))
        charactercmd.inoffice(f, family.getcapo(f), family.getownedbuildings(f)[0])
      end
      local capo = family.getcapo(f)
      local house = family.getownedbuildings(f)[0]
      local since = vx.gettime() - start
      if capo ~= nil and stage == "hire" then
        local soldiers = count(family.getsoldiers(f))
        if soldiers > before then
          vx.cprint("FIRST HIRED " .. math.floor(since) .. " " .. before .. " " .. soldiers)
          stage = "shop"
        elseif step % 20 == 0 then
          local recruit = tablerecruit(house)
          if recruit ~= nil then
            charactercmd.characterclick(f, capo, recruit, false)
          end
        end
      elseif capo ~= nil and stage == "shop" then
        if shop == nil then
          shop, manager = nearestshop(f, capo)
          if shop ~= nil then
            local cx, cy = character.getposition(capo)
            local mx, my = character.getposition(manager)
            wx, wy = detour(f, start_homes, cx, cy, mx, my)
            answer = "extort"
            if building.getbusinesskind(shop) == "RESIDENTIAL" then
              answer = "takeover"
            end
            vx.cprint("FIRST SHOP " .. building.getuiname(shop) .. " " .. building.getbusinesskind(shop) .. " " .. answer)
          end
        end
        if shop ~= nil then
          if building.getextortioner(shop) == f or building.getowner(shop) == f then
            local how = "extorted"
            if building.getowner(shop) == f then
              how = "owned"
            end
            vx.cprint("FIRST BUSINESS " .. math.floor(since) .. " " .. how)
            stage = "done"
          elseif talked >= 0 and step == talked + 10 then
            -- The bargain dialog's button: the answer travels as the capo's order.
            vx.cprint("FIRST ANSWER " .. math.floor(since) .. " " .. answer)
            charactercmd.takeoverbuilding(f, capo, manager, answer == "extort")
          elseif talked >= 0 and step < talked + 60 then
            -- The manager's answer takes a moment; a refusal is asked again.
          elseif step % 20 == 0 then
            local cx, cy = character.getposition(capo)
            local mx, my = character.getposition(manager)
            -- The point may lie in a wall: near it is round the house.
            if wx ~= nil and distance(cx, cy, wx, wy) < 6.0 then
              vx.cprint("FIRST DETOUR " .. math.floor(since) .. " " .. math.floor(wx) .. " " .. math.floor(wy))
              wx, wy = nil, nil
            end
            if wx ~= nil then
              charactercmd.positionclick(f, capo, wx, wy, false)
            elseif distance(cx, cy, mx, my) < 2.0 then
              vx.cprint("FIRST TALK " .. math.floor(since))
              charactercmd.characterclick(f, capo, manager, false)
              talked = step
            else
              charactercmd.positionclick(f, capo, mx, my, false)
            end
          end
        end
      end
    end
    vx.wait()
  end
end
