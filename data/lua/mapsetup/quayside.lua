-- The quayside's campaign start: the boss takes all of the family's income
-- while he teaches it the trade.
setup_level = 0
setup_bossmode = "ALL"
setup_startmoney = 2500
vx.include("data/lua/mapsetup/campaignsetup.lua")
