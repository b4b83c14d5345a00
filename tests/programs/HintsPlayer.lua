-- A player who does what the hints say, as the world script of a skirmish
-- map's copy: the run sets hints_presim (the map's pre-simulation steps),
-- includes PlayerHelpers.lua and this file and calls hintsplayer(). Once the
-- pre-simulation is over the human family plays with the orders a player's
-- clicks send, and nothing else:
--   hire: the boss right-clicks the recruits waiting at the safehouse's
--     table while the purse holds a recruit's price and a reserve;
--   take a shop: the boss walks to the manager of the nearest shop that pays
--     nobody (one without a hoodlum at its door first), his men with him,
--     right-clicks him and answers "extort"; where the hoodlum refuses and
--     turns on the boss, the boss and his men shoot him down first;
--   defend: the men at home right-click any rival soldier that comes within
--     sight of them;
--   strike: with enough men (eight: fewer fall at the rival's door), the
--     men (never the boss) walk to the rival's
--     safehouse, which shows its owner, and right-click the rival soldiers
--     they see there, his boss first.
-- The rival's men are only ever taken on where one of the family's own men
-- sees them (within kSight). It prints a line per stage:
--   HINTS START <step>, HINTS HIRED <step> <men>, HINTS SHOP <step> <kind>,
--   HINTS HELD <step> <businesses>, HINTS STRIKE <step> <men>, HINTS
--   REGROUP <step> (the men out fell, the family builds up again), and
--   HINTS STATE <step> <money> <men> <bullets> every minute. Who won is the
--   game's own verdict, which the runs read.
-- Everything here runs in the deterministic engine, so the orders are
-- carried out on every machine alike.

local count = playerhelpers.count
local distance = playerhelpers.distance

local kSight = 18.0
local kRecruitPrice = 800
local kReserve = 0
local kStrikeMen = hints_strike or 8
local kHires = hints_hires

local function alive(c)
  if c == nil then
    return false
  end
  local ok, life = pcall(character.gethitpoints, c)
  return ok and life ~= nil and life > 0
end

local function list(values)
  local out = {}
  playerhelpers.each(values, function(v)
    out[#out + 1] = v
  end)
  return out
end

-- The family's men that fight: every soldier but its boss.
local function men(f, capo)
  local out = {}
  for _, s in ipairs(list(family.getsoldiers(f))) do
    if s ~= capo and alive(s) and character.gettype(s) ~= "NPCBOSS" then
      out[#out + 1] = s
    end
  end
  return out
end

local function rivals(f)
  local out = {}
  for _, other in ipairs(list(family.getfamilies())) do
    if other ~= f then
      out[#out + 1] = other
    end
  end
  return out
end

-- The rival soldiers one of the watchers sees, the rival boss first.
local function seen(f, watchers)
  local out = {}
  for _, rival in ipairs(rivals(f)) do
    local boss = family.getcapo(rival)
    for _, s in ipairs(list(family.getsoldiers(rival))) do
      if alive(s) then
        local sx, sy = character.getposition(s)
        for _, w in ipairs(watchers) do
          local wx, wy = character.getposition(w)
          if distance(sx, sy, wx, wy) < kSight then
            if s == boss then
              table.insert(out, 1, s)
            else
              out[#out + 1] = s
            end
            break
          end
        end
      end
    end
  end
  return out
end

-- The front of a rival's safehouse, whose owner shows on screen: the
-- nearest to the family's own home.
local function rivalhome(f, homex, homey)
  local bestx, besty, best = nil, nil, nil
  for _, b in ipairs(list(building.getbuildings())) do
    local owner = building.getowner(b)
    if owner ~= nil and owner ~= f and building.getbusinesskind(b) == "SAFEHOUSE" and
       not building.isbuildingback(b) and alive(family.getcapo(owner)) then
      local x, y = building.buildingtoworld(b, 5, 15)
      if x ~= nil then
        local d = distance(x, y, homex, homey)
        if best == nil or d < best then
          bestx, besty, best = x, y, d
        end
      end
    end
  end
  return bestx, besty
end

local function held(f)
  local n = 0
  for _, l in ipairs({family.getownedbuildings(f), family.getextortedbuildings(f)}) do
    for _, b in ipairs(list(l)) do
      if building.getbusinesskind(b) ~= "SAFEHOUSE" and not building.isbuildingback(b) then
        n = n + 1
      end
    end
  end
  return n
end

function hintsplayer()
  local presim = hints_presim or 300
  local f, house = nil, nil
  local homex, homey = nil, nil
  local stage = "hire"
  local shop, manager, talked = nil, nil, -1
  local have = 0
  local struck = false
  local attacked = false
  local hires = 0
  local opened = false
  local known = 0
  local last = -1
  while true do
    local step = rk.gettimestep()
    if step ~= last and step > presim then
      last = step
      if f == nil then
        f = playerhelpers.human()
        house = family.getownedbuildings(f)[0]
        homex, homey = character.getposition(family.getcapo(f))
        known = count(family.getsoldiers(f))
        vx.cprint("HINTS START " .. step)
      end
      local capo = family.getcapo(f)
      if not alive(capo) then
        break
      end
      local mine = men(f, capo)
      local money = family.getmoney(f)
      if step % 938 == 0 then
        vx.cprint("HINTS STATE " .. step .. " " .. money .. " " .. #mine .. " " .. family.getammopoolvalue(f, 0))
      end
      local now = held(f)
      if now ~= have then
        have = now
        opened = opened or have > 0
        vx.cprint("HINTS HELD " .. step .. " " .. have)
      end

      -- Defend, and strike: every man takes on a rival he sees.
      if step % 10 == 5 then
        local watchers = {capo}
        for _, m in ipairs(mine) do
          watchers[#watchers + 1] = m
        end
        local enemies = seen(f, watchers)
        if #enemies > 0 and not attacked then
          attacked = true
          local near = 0
          for _, e in ipairs(enemies) do
            local ex, ey = character.getposition(e)
            if distance(ex, ey, homex, homey) < kSight then
              near = near + 1
            end
          end
          vx.cprint("HINTS ATTACKED " .. step .. " " .. #enemies .. " " .. near)
        end
        if #enemies > 0 then
          for _, m in ipairs(mine) do
            charactercmd.characterclick(f, m, enemies[1], false)
          end
        elseif struck and step % 40 == 5 then
          local rx, ry = rivalhome(f, homex, homey)
          if rx ~= nil then
            for k, m in ipairs(mine) do
              charactercmd.positionclick(f, m, rx + 0.7 * k, ry, false)
            end
          end
        elseif not struck and step % 40 == 5 then
          -- The men keep with their boss.
          local cx, cy = character.getposition(capo)
          for k, m in ipairs(mine) do
            local mx, my = character.getposition(m)
            if distance(cx, cy, mx, my) > 4.0 then
              charactercmd.positionclick(f, m, cx + 0.7 * k, cy, false)
            end
          end
        end
      end

      if not struck and #mine >= kStrikeMen and have > 0 then
        struck = true
        vx.cprint("HINTS STRIKE " .. step .. " " .. #mine)
      elseif struck and #mine == 0 then
        -- The men fell: the boss builds up again from home.
        struck = false
        vx.cprint("HINTS REGROUP " .. step)
      end

      -- A hire comes with the click beside the man, or when the boss
      -- reaches him after a click from afar.
      local soldiers = count(family.getsoldiers(f))
      if soldiers > known and stage == "hire" then
        hires = hires + soldiers - known
        vx.cprint("HINTS HIRED " .. step .. " " .. #men(f, capo))
      end
      known = soldiers

      if stage == "hire" then
        if kHires ~= nil and not opened and hires >= kHires then
          -- Hired all he means to before his first shop.
          stage = "shop"
        elseif money < kRecruitPrice + kReserve or #mine >= kStrikeMen + 1 then
          stage = "shop"
        elseif step % 20 == 0 then
          local recruit = nil
          if building.getowner(house) == f then
            recruit = playerhelpers.tableprospects(house)[1]
          end
          if recruit ~= nil then
            charactercmd.characterclick(f, capo, recruit, false)
          end
        end
      elseif stage == "shop" then
        if shop == nil then
          -- The hints send the boss to the shops that pay nobody: one that
          -- nobody guards first, and where every such shop has a hoodlum at
          -- its door, the nearest of those (the helper ranks them last).
          shop, manager = playerhelpers.nearestshop(capo, function(b)
            if building.isbuildingback(b) then
              return nil
            end
            return 0
          end)
          talked = -1
          if shop == nil then
            stage = "home"
          else
            vx.cprint("HINTS SHOP " .. step .. " " .. building.getbusinesskind(shop))
          end
        elseif building.getextortioner(shop) == f or building.getowner(shop) == f then
          shop = nil
          stage = "home"
        elseif building.getextortioner(shop) ~= nil or building.getowner(shop) ~= nil or
               building.getstoremanager(shop) ~= manager or not alive(manager) then
          shop = nil
        elseif talked >= 0 and step == talked + 10 then
          charactercmd.takeoverbuilding(f, capo, manager, building.getbusinesskind(shop) ~= "RESIDENTIAL")
        elseif talked >= 0 and step < talked + 60 then
          -- The manager's answer takes a moment.
        elseif talked >= 0 and alive(building.gethoodlum(shop)) then
          -- Refused, and the shop's hoodlum turns on the boss: the family's
          -- men and the boss shoot him down before the boss asks again.
          if step % 20 == 0 then
            local guard = building.gethoodlum(shop)
            charactercmd.characterclick(f, capo, guard, false)
            for _, m in ipairs(mine) do
              charactercmd.characterclick(f, m, guard, false)
            end
          end
        elseif step % 20 == 0 then
          local cx, cy = character.getposition(capo)
          local mx, my = character.getposition(manager)
          if distance(cx, cy, mx, my) < 2.0 then
            charactercmd.characterclick(f, capo, manager, false)
            talked = step
          else
            charactercmd.positionclick(f, capo, mx, my, false)
          end
        end
      elseif stage == "home" then
        local cx, cy = character.getposition(capo)
        if distance(cx, cy, homex, homey) > 2.0 then
          if step % 20 == 0 then
            charactercmd.positionclick(f, capo, homex, homey, false)
          end
        elseif step % 20 == 0 then
          if building.getowner(house) == f then
            charactercmd.inoffice(f, capo, house)
          end
          -- Home again: hire with what the shops bring in, then the next shop.
          if money >= kRecruitPrice + kReserve and #mine < kStrikeMen + 2 then
            stage = "hire"
          elseif have < 3 and not struck and step % 1000 == 0 then
            -- While the men are out the boss keeps to his office.
            stage = "shop"
          end
        end
      end
    end
    vx.wait()
  end
  while true do
    vx.wait()
  end
end
