-- What every campaign level's world script does: runlevel(), called once the
-- level has included this file and set
-- level_key (the prefix of its world tags), level_id (its LevelID in
-- data/maps/singleplayer.ini), level_next (the level it opens, or nil),
-- level_unit (the super unit it unlocks there, or nil) and level_objective
-- (what the player is told before the boss has spoken) and level_won (the
-- words of the win banner).
--
-- The level's missions tell how far the player has come through world tags:
-- <key>_OFFERED once the boss has offered his first mission and <key>_DONE
-- once the last one is done. The tags are saved with the game, so a loaded
-- game goes on where it stood. This script runs in the deterministic engine
-- on every machine alike.

local function humanfamilies()
  local found = {}
  local families = family.getfamilies()
  local i = 0
  while families[i] ~= nil do
    local info = family.getplayerinfo(families[i])
    if info ~= nil and not info.ai then
      found[#found + 1] = families[i]
    end
    i = i + 1
  end
  return found
end

local function tell(text)
  for _, f in ipairs(humanfamilies()) do
    rk.setobjective(f, text)
  end
end

-- How far the capo stands from the boss's desk once the boss sits at it:
-- clear of him on the screen, within talking reach.
local kTalkingDistance = 3.0

-- The family's overlord, nil when it has none.
local function overlord(f)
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

-- The start of a level in the safehouse, a step at a time; the next stage,
-- or nil once done. The capo starts at the desk the boss takes. Once the
-- boss sits there the capo speaks to him, which sets the boss's first
-- mission going, so that the player's first word with him brings up its
-- offer. Then the capo steps back from the desk towards the middle of the
-- safehouse, so that the player sees the boss and can point at him on his
-- own.
local function startinsafehouse(f, stage)
  local boss = overlord(f)
  local capo = family.getcapo(f)
  local houses = family.getownedbuildings(f)
  local house = houses and houses[0]
  if boss == nil or capo == nil or house == nil then
    return nil
  end
  if stage == "seated" then
    if character.getstate(boss) == "INOFFICE" then
      charactercmd.characterclick(f, capo, boss, false)
      return "spoken"
    end
    return stage
  end
  local bx, bz = character.getposition(boss)
  local lx, lz = building.worldtobuilding(house, bx, bz)
  local width, depth, back = building.getsizes(house)
  if lx == nil or width == nil then
    return nil
  end
  local dx, dz = width / 2 - lx, (depth + back) / 2 - lz
  -- The distance across plus the distance along needs no square root: the
  -- capo ends between 0.7 and 1 times the distance from the boss.
  local length = (dx < 0 and -dx or dx) + (dz < 0 and -dz or dz)
  if length > kTalkingDistance then
    local tx, tz = building.buildingtoworld(house, lx + dx * kTalkingDistance / length,
                                            lz + dz * kTalkingDistance / length)
    if tx ~= nil then
      charactercmd.positionclick(f, capo, tx, tz, false)
    end
  end
  return nil
end

-- An included file must not wait, so the level calls this after the include.
function runlevel()
  local offered = rk.iswstagdefined(level_key .. "_OFFERED")
  if not offered then
    tell(level_objective)
  end
  local starts = {}
  for _, f in ipairs(humanfamilies()) do
    starts[#starts + 1] = {f = f, stage = not offered and "seated" or nil}
  end
  while not rk.iswstagdefined(level_key .. "_DONE") do
    for _, start in ipairs(starts) do
      if start.stage ~= nil then
        start.stage = startinsafehouse(start.f, start.stage)
      end
    end
    vx.wait()
  end

  -- The level is won: the profile opens the next level and its unit, records
  -- the results and the player's family wins. Outside a campaign game the
  -- profile calls refuse, and the level simply ends in a win.
  if level_next ~= nil then
    pcall(world.unlocklevel, level_next)
    if level_unit ~= nil then
      pcall(world.addunlockedsuperunit, level_next, level_unit)
    end
  end
  pcall(world.endoflevel, level_id)
  for _, f in ipairs(humanfamilies()) do
    family.win(f, level_won)
  end
  while true do
    vx.wait()
  end
end
