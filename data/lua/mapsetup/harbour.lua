-- The Harbour Ward's campaign start: the boss takes half of the income, and
-- the purse hires the men a capo needs to walk the ward.
setup_level = 1
setup_bossmode = "PARTIAL"
setup_startmoney = 3000
vx.include("data/lua/mapsetup/campaignsetup.lua")
