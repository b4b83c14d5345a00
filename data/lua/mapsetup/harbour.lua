-- The Harbour Ward's campaign start: the boss takes half of the income.
setup_level = 1
setup_bossmode = "PARTIAL"
setup_startmoney = 2000
vx.include("data/lua/mapsetup/campaignsetup.lua")
