-- The campaign's first level, the quayside: two businesses open the Harbour
-- Ward and its enforcer.
level_key = "QUAYSIDE"
level_id = 0
level_next = 1
level_unit = "SUPERBOUNCER"
level_objective = "Talk to the boss at his desk in your safehouse: press H to look there, select your capo and right-click the boss."
level_won = "The quay pays the family. The Harbour Ward is next."
vx.include("data/lua/missions/campaign/level.lua")
runlevel()
