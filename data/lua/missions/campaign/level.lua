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

-- An included file must not wait, so the level calls this after the include.
function runlevel()
  if not rk.iswstagdefined(level_key .. "_OFFERED") then
    tell(level_objective)
  end
  while not rk.iswstagdefined(level_key .. "_DONE") do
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
