-- The campaign's last conquest, the Twin Wards: six businesses and the city
-- is the family's, and the quayside's challenge opens.
level_key = "TWINWARDS"
level_id = 2
level_next = 3
level_objective = "Talk to the boss at his desk in your safehouse: press H to look there, select your capo and right-click the boss."
level_won = "Both wards pay the family. The city is yours."
vx.include("data/lua/missions/campaign/level.lua")
runlevel()
