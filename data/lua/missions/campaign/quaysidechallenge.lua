-- The campaign's challenge on the quayside: the hero's four men against the
-- rival family. Won once no rival family has a living boss; the level is
-- then marked completed without touching what the campaign carries over.
-- Runs in the deterministic engine on every machine alike.
local level_id = 3

local function families(human)
  local found = {}
  local all = family.getfamilies()
  local i = 0
  while all[i] ~= nil do
    local info = family.getplayerinfo(all[i])
    if info ~= nil and (not info.ai) == human then
      found[#found + 1] = all[i]
    end
    i = i + 1
  end
  return found
end

local function rivalstands()
  for _, f in ipairs(families(false)) do
    local capo = family.getcapo(f)
    if capo ~= nil and character.getlife(capo) > 0 then
      return true
    end
  end
  return false
end

-- The level ends the game itself once the rival's boss is down: it marks
-- the level completed first, which the world's own check would not wait for.
world.winlose_checkotherfamilies(false)
for _, f in ipairs(families(true)) do
  rk.setobjective(f, "Bring down the rival boss with no more than four men.")
end
while rivalstands() do
  vx.wait()
end
pcall(world.endoflevel, level_id, true)
for _, f in ipairs(families(true)) do
  family.win(f, "The quay is the family's, held with four men.")
end
while true do
  vx.wait()
end
