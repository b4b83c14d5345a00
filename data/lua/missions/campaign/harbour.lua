-- The campaign's second level, the Harbour Ward: three businesses open the
-- Twin Wards and the silent killer.
level_key = "HARBOUR"
level_id = 1
level_next = 2
level_unit = "SUPERNINJA"
level_objective = "Talk to the boss at his desk in your safehouse: press H to look there, select your capo and right-click the boss."
level_won = "The Harbour Ward is the family's. The Twin Wards are waiting."
vx.include("data/lua/missions/campaign/level.lua")
runlevel()
