-- The campaign's challenge on the quayside: the hero's four men against the
-- rival family. Won once no rival family has a living boss; the level is
-- then marked completed without touching what the campaign carries over.
-- Runs in the deterministic engine on every machine alike.
local level_id = 3

-- The campaign's hero family is the first; every other is a rival.
local all = family.getfamilies()
local player = all[0]

local function rivalstands()
  local i = 1
  while all[i] ~= nil do
    local capo = family.getcapo(all[i])
    if capo ~= nil and character.getlife(capo) > 0 then
      return true
    end
    i = i + 1
  end
  return false
end

-- The level ends the game itself once the rival's boss is down: it marks
-- the level completed first, which the world's own check would not wait for.
world.winlose_checkotherfamilies(false)
rk.setobjective(player, "Bring down the rival boss with no more than four men.")
while rivalstands() do
  vx.wait()
end
pcall(world.endoflevel, level_id, true)
family.win(player, "The quay is the family's, held with four men.")
while true do
  vx.wait()
end
