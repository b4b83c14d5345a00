-- The start of a campaign level: the standard start for every family (the
-- same purse, boss and gunmen at every safehouse), then the player's family
-- gets its overlord: a boss in its safehouse who hands out the level's
-- missions and takes his share of the income (the level's setup_bossmode,
-- "ALL" or "PARTIAL"). A level sets setup_bossmode and may set
-- setup_startmoney before it includes this script. A challenge level sets
-- setup_challenge and setup_units (the men the hero can lead) instead, and
-- "NOBOSS": its family has no overlord.
--
-- Runs on every machine alike before the first step, like the standard start.
-- The level's own script sets the objective.
setup_objective = false
-- The player's family is led by the campaign's own hero, the old don, on
-- every level alike; the boss the profile chose leads it in network games.
setup_herotype = "PELNO"
vx.include("data/lua/mapsetup/stdsetup.lua")

if setup_bossmode == nil then
  setup_bossmode = "PARTIAL"
end

local families = family.getfamilies()
local i = 0
while families[i] ~= nil do
  local f = families[i]
  i = i + 1
  local info = family.getplayerinfo(f)
  local houses = family.getownedbuildings(f)
  local house = houses and houses[0]
  if info ~= nil and not info.ai and house ~= nil then
    -- The player's own family carries over what the profile kept of the
    -- earlier levels; outside a campaign game there is nothing to carry.
    local capo = family.getcapo(f)
    if capo ~= nil then
      local x, z = character.getposition(capo)
      pcall(world.familysetup, x, z, setup_level or 0, setup_challenge == true, setup_units or 0)
    end
    -- The overlord keeps to his office in the safehouse, where the family's
    -- people come to him for work.
    if setup_bossmode ~= "NOBOSS" then
      local boss = world.activatecharacter("NPCBOSS", house)
      if boss ~= nil then
        family.addsoldier(f, boss)
        charactercmd.inoffice(f, boss, house)
      end
      family.setbossmode(f, setup_bossmode)
    end
  end
end
