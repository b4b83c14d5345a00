-- A campaign level's first mission: the family's boss greets the player
-- and says what the level wants of him. The node's extra argument is the
-- level's key; the boss's words and the objective are the language file's
-- texts <key>_WELCOME and <key>_OBJECTIVE (category npcbossdialog).
vx.include("data/lua/missions/campaign/missionsteps.lua")
local own = rk.stringtouserdata(arg[0])
local key = splitwords(arg[1])[1] or "CAMPAIGN"

rk.definewstag(key .. "_OFFERED")
mission.showokclosedialog(own, bosstext(key .. "_WELCOME"), "")
waitforevent(own, "StartMission")
-- What the level wants, once the player has heard the boss out.
mission.setdescription(own, bosstext(key .. "_OBJECTIVE"), "", "")
rk.setobjective(own, bosstext(key .. "_OBJECTIVE"))
finishmission(own, bosstext(key .. "_WELCOMED"))
