-- World script of the sample city's copy in the first-minute run. Once the
-- pre-simulation (first_presim steps) is over it plays the human family's
-- first minute with the orders a player's clicks send:
--   1. the capo walks into the safehouse's office and right-clicks a recruit
--      waiting at its table;
--   2. the capo walks to the manager of the nearest free shop on his side of
--      the city (round a rival's house that lies on the way, not past its
--      door), stops beside him out of the line of the shop's guard,
--      right-clicks him, and answers "extort" (or, where the shop cannot be
--      extorted, "take over"); a manager shot dead in the fight sends him on
--      to the next shop;
--   3. from the shop, the capo right-clicks the next recruit waiting at the
--      safehouse's table once: he walks home and hires him on arrival, with
--      no second click.
-- It prints a line per stage:
--   FIRST START <step> <game seconds>
--   FIRST HIRED <seconds since the start> <recruits of the family before> <after>
--   FIRST SHOP <building> <kind> <extort|takeover>
--   FIRST DETOUR <seconds> <x> <y> (the point beside a rival's house, passed)
--   FIRST TALK <seconds>, FIRST ANSWER <seconds> <extort|takeover>
--   FIRST FIGHT <seconds> (refused, the family takes on the shop's guard)
--   FIRST LOST <seconds> (the manager was killed, the next shop is tried)
--   FIRST BUSINESS <seconds since the start> <extorted|owned>
--   FIRST FROMAFAR <seconds> <distance from the recruit> (the one right-click)
--   FIRST AFARHIRED <seconds> <money before> <after>

local presim = first_presim or 300

local count = playerhelpers.count
local human = playerhelpers.human
local distance = playerhelpers.distance
-- Where every family's boss stands once the pre-simulation is over: at home.
local homes = playerhelpers.bosses

local function alive(c)
  local ok, life = pcall(character.getlife, c)
  return ok and life ~= nil and life > 0
end

-- Where the boss stands to talk to a shop's manager: a pace beside him, on
-- the side nearer the boss, off the line from the shop's guard to him, so
-- that a guard who turns on the boss does not shoot through the manager.
local function besidemanager(shop, manager, cx, cy)
  local mx, my = character.getposition(manager)
  local guard = building.gethoodlum(shop)
  if guard == nil or not alive(guard) then
    return mx, my
  end
  local gx, gy = character.getposition(guard)
  local dx, dy = mx - gx, my - gy
  local d = distance(gx, gy, mx, my)
  if d < 0.01 then
    return mx, my
  end
  local px, py = -dy / d * 1.5, dx / d * 1.5
  if distance(cx, cy, mx + px, my + py) > distance(cx, cy, mx - px, my - py) then
    px, py = -px, -py
  end
  return mx + px, my + py
end

local function tablerecruit(house)
  return playerhelpers.tableprospects(house)[1]
end

-- The free shop a player would try first, and its manager: the nearest to
-- the capo in the safehouse without a hoodlum, else the nearest with one;
-- one nearer to a rival's boss than to him (by a rival's house, whose armed
-- guards take him for an intruder) only after every shop on his own side,
-- guarded or not.
local function nearestshop(f, capo)
  local cx, cy = character.getposition(capo)
  local others = {}
  for _, boss in ipairs(playerhelpers.bosses()) do
    if boss.f ~= f then
      others[#others + 1] = boss
    end
  end
  return playerhelpers.nearestshop(capo, function(b, kind, mx, my)
    for _, boss in ipairs(others) do
      if distance(boss.x, boss.y, mx, my) < distance(cx, cy, mx, my) then
        return 2000
      end
    end
    return 0
  end)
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
  local fought = false
  local afar, purse = nil, 0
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
        if shop ~= nil and not alive(manager) then
          -- The manager was shot in the fight: the next shop is tried.
          vx.cprint("FIRST LOST " .. math.floor(since))
          shop, manager, talked, fought, wx, wy = nil, nil, -1, false, nil, nil
        end
        if shop ~= nil then
          if building.getextortioner(shop) == f or building.getowner(shop) == f then
            local how = "extorted"
            if building.getowner(shop) == f then
              how = "owned"
            end
            vx.cprint("FIRST BUSINESS " .. math.floor(since) .. " " .. how)
            stage = "afar"
          elseif talked >= 0 and step == talked + 10 then
            -- The bargain dialog's button: the answer travels as the capo's order.
            vx.cprint("FIRST ANSWER " .. math.floor(since) .. " " .. answer)
            charactercmd.takeoverbuilding(f, capo, manager, answer == "extort")
          elseif talked >= 0 and step < talked + 60 then
            -- The manager's answer takes a moment; a refusal is asked again.
          elseif talked >= 0 and building.gethoodlum(shop) ~= nil and alive(building.gethoodlum(shop)) then
            -- Refused, and the shop's guard turns on the boss: the family's
            -- men and the boss shoot him down before the boss asks again.
            if step % 20 == 0 then
              local guard = building.gethoodlum(shop)
              if not fought then
                vx.cprint("FIRST FIGHT " .. math.floor(since))
                fought = true
              end
              playerhelpers.each(family.getsoldiers(f), function(s)
                charactercmd.characterclick(f, s, guard, false)
              end)
            end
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
              local bx, by = besidemanager(shop, manager, cx, cy)
              charactercmd.positionclick(f, capo, bx, by, false)
            end
          end
        end
      elseif capo ~= nil and stage == "afar" then
        -- One right-click on a recruit at home, from the shop.
        local recruit = tablerecruit(house)
        if recruit ~= nil and step % 20 == 0 then
          local cx, cy = character.getposition(capo)
          local rx, ry = character.getposition(recruit)
          afar, purse = recruit, family.getmoney(f)
          vx.cprint("FIRST FROMAFAR " .. math.floor(since) .. " " .. math.floor(distance(cx, cy, rx, ry)))
          charactercmd.characterclick(f, capo, recruit, false)
          stage = "walkhome"
        end
      elseif capo ~= nil and stage == "walkhome" then
        -- He leaves play as he joins, and the purse pays for him (a street
        -- girl joins as no soldier).
        if not alive(afar) and family.getmoney(f) < purse then
          vx.cprint("FIRST AFARHIRED " .. math.floor(since) .. " " .. purse .. " " .. family.getmoney(f))
          stage = "done"
        end
      end
    end
    vx.wait()
  end
end
