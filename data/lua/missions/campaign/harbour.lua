-- The campaign's second level, the Harbour Ward: four businesses open the
-- Twin Wards and the silent killer.
level_key = "HARBOUR"
level_id = 1
level_next = 2
level_unit = "SUPERNINJA"
level_objective = "Speak to the boss in your safehouse."
level_won = "The Harbour Ward is the family's. The Twin Wards are waiting."
vx.include("data/lua/missions/campaign/level.lua")
runlevel()
