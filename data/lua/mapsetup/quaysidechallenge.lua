-- The quayside's challenge: the standard start, and a hero who can lead
-- exactly four men, however much he has earned in the campaign. No overlord
-- takes a share: the family answers to nobody here.
setup_level = 3
setup_challenge = true
setup_units = 4
setup_bossmode = "NOBOSS"
vx.include("data/lua/mapsetup/campaignsetup.lua")
