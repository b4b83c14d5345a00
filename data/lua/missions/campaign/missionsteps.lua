-- The steps every campaign mission takes with the player, as the sample
-- city's missions take them; included by the campaign's mission scripts,
-- which run in the deterministic engine.
vx.include("data/lua/missions/samplecity/missionsteps.lua")

-- The words after the first space of a node's extra argument, split at
-- spaces: "QUAYSIDE 2" gives "QUAYSIDE", "2".
function splitwords(text)
  local words = {}
  for word in string.gmatch(text or "", "[^ ]+") do
    words[#words + 1] = word
  end
  return words
end
