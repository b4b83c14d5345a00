-- Included by the world script of a campaign level's copy in the campaign
-- play run, which sets play_worldscript (the level's own world script),
-- play_key (the prefix of the level's world tags) and play_presim (the
-- map's pre-simulation steps), then calls play(). The level's own script is
-- started as it is; once the pre-simulation is over the human family's capo
-- plays the level with the orders a player's clicks send:
--   at home: he walks back to his place in the safehouse's office, before
--     the family's boss, and right-clicks him: the boss offers his missions
--     (the player answers the boss's dialogs on screen);
--   on an errand: he walks to the manager of the nearest shop that pays
--     nobody and right-clicks him (the player answers the manager's bargain
--     on screen with "extort"), then goes home again.
-- The family's other men walk with him wherever he goes.
-- It prints a line per stage:
--   PLAY START <step>
--   PLAY HOME <step> <businesses held>
--   PLAY SHOP <step> <building> <kind>
--   PLAY HELD <step> <businesses held>
--   PLAY OVER <step>: the level's last mission is done;
--   PLAY LOST <step>: the family has no capo any more;
--   PLAY RIVAL HURT <step> <hit points>: another family's boss has fewer
--     hit points than at the start (once per boss).
-- Everything here runs in the deterministic engine, so the orders are
-- carried out on every machine alike.

local human = playerhelpers.human
local overlord = playerhelpers.overlord
local distance = playerhelpers.distance

-- The family's businesses as its boss counts them: owned or extorted, the
-- safehouses and the back parts of buildings left out.
local function held(f)
  local n = 0
  for _, list in ipairs({family.getownedbuildings(f), family.getextortedbuildings(f)}) do
    local i = 0
    while list ~= nil and list[i] ~= nil do
      local b = list[i]
      if building.getbusinesskind(b) ~= "SAFEHOUSE" and not building.isbuildingback(b) then
        n = n + 1
      end
      i = i + 1
    end
  end
  return n
end

-- The shop a player would try next, and its manager: the nearest to the
-- capo that pays nobody, on the family's own side of the city (nearer to
-- him than to any other family's boss) and without a hoodlum where there is
-- such a shop. A home, a church and a police station are not extorted.
local function nearestshop(f, capo)
  local cx, cy = character.getposition(capo)
  local others = {}
  for _, boss in ipairs(playerhelpers.bosses()) do
    if boss.f ~= f then
      others[#others + 1] = boss
    end
  end
  return playerhelpers.nearestshop(capo, function(b, kind, mx, my)
    if kind == "RESIDENTIAL" or building.isbuildingback(b) then
      return nil
    end
    for _, boss in ipairs(others) do
      if distance(boss.x, boss.y, mx, my) < distance(cx, cy, mx, my) then
        return 500
      end
    end
    return 0
  end)
end

-- The family's gunmen and the other men it has, but not its boss: they
-- walk with the capo wherever he goes, as a player takes his men along.
local function escort(f, capo)
  local men = {}
  local soldiers = family.getsoldiers(f)
  local i = 0
  while soldiers ~= nil and soldiers[i] ~= nil do
    if soldiers[i] ~= capo and character.gettype(soldiers[i]) ~= "NPCBOSS" then
      men[#men + 1] = soldiers[i]
    end
    i = i + 1
  end
  return men
end

-- The manager's place, nil once he is gone.
local function whereis(c)
  local ok, x, y = pcall(character.getposition, c)
  if ok and x ~= nil then
    return x, y
  end
  return nil
end

-- Each other family's boss and his hit points at the start, until he is
-- first seen hurt.
local function watchrivals(f, watched, step)
  local families = family.getfamilies()
  local i = 0
  while families[i] ~= nil do
    local rival = families[i]
    i = i + 1
    local boss = rival ~= f and family.getcapo(rival) or nil
    if boss == nil and type(watched[i]) == "number" then
      -- Gone between two looks: killed at once.
      vx.cprint("PLAY RIVAL HURT " .. step .. " 0")
      watched[i] = false
    elseif boss ~= nil and watched[i] ~= false then
      local life = character.getlife(boss)
      if watched[i] == nil then
        watched[i] = life
      elseif life < watched[i] then
        vx.cprint("PLAY RIVAL HURT " .. step .. " " .. life)
        watched[i] = false
      end
    end
  end
end

-- Talks with the boss at home, face to face, before the capo sets out
-- again: enough for the player to answer a finished mission's words and
-- hear the next offer.
local kTalksAtHome = 3
local kTalkEvery = 30

function play()
  if play_worldscript ~= nil and play_worldscript ~= "" then
    rk.startdeterministicscript(play_worldscript)
  end
  local presim = play_presim or 300
  local f = nil
  local stage = "home"
  local talks = 0
  local shop, manager = nil, nil
  local talked = -1
  local have = 0
  local last = -1
  -- Where the capo sits in the safehouse's office at the start, within
  -- talking reach of the boss.
  local officex, officey = nil, nil
  local rivals = {}
  while true do
    local step = rk.gettimestep()
    if step ~= last and step > presim then
      last = step
      if f == nil then
        f = human()
        officex, officey = character.getposition(family.getcapo(f))
        vx.cprint("PLAY START " .. step)
        have = held(f)
        stage = "gohome"
      end
      local capo = family.getcapo(f)
      if capo == nil then
        vx.cprint("PLAY LOST " .. step)
        break
      end
      watchrivals(f, rivals, step)
      local boss = overlord(f)
      if step % 20 == 10 then
        local cx, cy = character.getposition(capo)
        for k, man in ipairs(escort(f, capo)) do
          local mx, my = character.getposition(man)
          if distance(cx, cy, mx, my) > 3.0 then
            charactercmd.positionclick(f, man, cx + 0.6 * k, cy, false)
          end
        end
      end
      local now = held(f)
      if now ~= have then
        have = now
        vx.cprint("PLAY HELD " .. step .. " " .. have)
      end
      if rk.iswstagdefined(play_key .. "_DONE") then
        vx.cprint("PLAY OVER " .. step)
        break
      end
      if capo ~= nil and stage == "gohome" then
        vx.cprint("PLAY HOME " .. step .. " " .. have)
        talks = 0
        stage = "home"
      elseif capo ~= nil and boss ~= nil and stage == "home" then
        local cx, cy = character.getposition(capo)
        if distance(cx, cy, officex, officey) >= 0.5 then
          -- Back home on foot first: a right click on the office floor where
          -- he started, before the boss's desk.
          if step % 20 == 0 then
            charactercmd.positionclick(f, capo, officex, officey, false)
          end
        elseif step % kTalkEvery == 0 then
          charactercmd.characterclick(f, capo, boss, false)
          talks = talks + 1
        end
        if talks >= kTalksAtHome and rk.iswstagdefined(play_key .. "_OFFERED") then
          shop, manager = nearestshop(f, capo)
          if shop ~= nil then
            vx.cprint("PLAY SHOP " .. step .. " " .. building.getuiname(shop) .. " " .. building.getbusinesskind(shop))
            talked = -1
            stage = "errand"
          else
            talks = 0
          end
        end
      elseif capo ~= nil and stage == "errand" then
        if building.getextortioner(shop) == f or building.getowner(shop) == f then
          stage = "gohome"
        elseif building.getextortioner(shop) ~= nil or building.getowner(shop) ~= nil or
               building.getstoremanager(shop) ~= manager or whereis(manager) == nil then
          -- Another family was quicker, or the manager is gone (a new one
          -- comes to the shop): the nearest shop again.
          shop, manager = nearestshop(f, capo)
          talked = -1
          if shop == nil then
            stage = "gohome"
          else
            vx.cprint("PLAY SHOP " .. step .. " " .. building.getuiname(shop) .. " " .. building.getbusinesskind(shop))
          end
        elseif talked >= 0 and step < talked + 60 then
          -- The manager's bargain is on the player's screen, who answers
          -- "extort" there; a refusal is asked again.
        elseif step % 20 == 0 then
          local cx, cy = character.getposition(capo)
          local mx, my = whereis(manager)
          if distance(cx, cy, mx, my) < 2.0 then
            charactercmd.characterclick(f, capo, manager, false)
            talked = step
          else
            charactercmd.positionclick(f, capo, mx, my, false)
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
