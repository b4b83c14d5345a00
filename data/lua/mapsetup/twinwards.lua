-- The Twin Wards' campaign start: the boss takes half of the income, and the
-- purse is smaller than on the earlier levels.
setup_level = 2
setup_bossmode = "PARTIAL"
setup_startmoney = 1500
vx.include("data/lua/mapsetup/campaignsetup.lua")
