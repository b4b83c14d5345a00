-- The Twin Wards' campaign start: the boss takes half of the income. The
-- purse hires three men at the table and leaves some over, for the wards are
-- wide and their families strong.
setup_level = 2
setup_bossmode = "PARTIAL"
setup_startmoney = 3500
vx.include("data/lua/mapsetup/campaignsetup.lua")
