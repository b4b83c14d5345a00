-- Run by the main menu at the end of its opening when InstantStart is set in
-- section Startup of config/user.ini: starts a skirmish on the sample city
-- without a click, for development and the headless runs.
vx.consolecommand("game.skirmish data/maps/samplecity/samplecity.ini")
