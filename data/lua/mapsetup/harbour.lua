-- The Harbour Ward's campaign start: the boss takes half of the income, and
-- the purse hires the men a capo needs to walk the ward.
setup_level = 1
setup_bossmode = "PARTIAL"
setup_startmoney = 3000
vx.include("data/lua/mapsetup/campaignsetup.lua")

-- The ward's three families keep to themselves: their men do not open fire
-- on whoever passes their doors. Every door of the ward opens on the one
-- road, across it from the player's own, and the shops the boss wants stand
-- beside them.
local rivals = family.getfamilies()
local k = 0
while rivals[k] ~= nil do
  local info = family.getplayerinfo(rivals[k])
  if info ~= nil and info.ai then
    family.setautoattack(rivals[k], false)
  end
  k = k + 1
end
