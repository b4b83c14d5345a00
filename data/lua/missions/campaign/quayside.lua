-- The campaign's first level, the quayside: two businesses open the Harbour
-- Ward and its enforcer.
level_key = "QUAYSIDE"
level_id = 0
level_next = 1
level_unit = "SUPERBOUNCER"
level_objective = "Speak to the boss in your safehouse."
level_won = "The quay pays the family. The Harbour Ward is next."
vx.include("data/lua/missions/campaign/level.lua")
runlevel()
