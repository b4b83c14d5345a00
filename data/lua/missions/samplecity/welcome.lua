-- The boss's first words to the family: nothing to do yet but say yes.
vx.include("data/lua/missions/samplecity/missionsteps.lua")
local family = rk.stringtouserdata(arg[0])

mission.showokclosedialog(family, bosstext("Welcome to the city. The family looks after its own; are you with us?"), "")
waitforevent(family, "StartMission")
finishmission(family, "Good. Come back to me when you are ready for real work.")
