-- Included by the world script of a shipped map's copy in the headless maps
-- run, which then calls probe(): it starts the map's own world script
-- (probe_worldscript, set by the including script), then reports every family on the console at the first
-- step and every 100 steps after:
--   PROBE <step> <slot> <ai 0|1> <capo hit points left, -1 without a capo>
--         <money> <boss mode> <offered: 1 when the level's first mission was offered>
-- Once the pre-simulation is over, the boss of every player's family that
-- has an overlord goes into the safehouse and is clicked on the overlord
-- every 20 steps, as the player's right clicks would, until he has asked
-- for work.
local own = probe_worldscript
if own ~= nil and own ~= "" then
  rk.startdeterministicscript(own)
end

local function report(step)
  local families = family.getfamilies()
  local i = 0
  while families[i] ~= nil do
    local f = families[i]
    local info = family.getplayerinfo(f)
    local capo = family.getcapo(f)
    local hp = -1
    if capo ~= nil then
      hp = character.getlife(capo)
    end
    local ai = 0
    if info ~= nil and info.ai then
      ai = 1
    end
    local offered = 0
    if probe_key ~= nil and probe_key ~= "" and rk.iswstagdefined(probe_key .. "_OFFERED") then
      offered = 1
    end
    vx.cprint("PROBE " .. step .. " " .. i .. " " .. ai .. " " .. math.floor(hp) .. " " .. family.getmoney(f) ..
              " " .. family.getbossmode(f) .. " " .. offered)
    -- Every family: "TABLE <step> <slot> <ai 0|1> <recruits waiting at its
    -- safehouse's table, front and back>". The table lists its places, an
    -- empty one as -1, so only the prospects sitting there are counted.
    local houses = family.getownedbuildings(f)
    if houses ~= nil and houses[0] ~= nil then
      local waiting = #playerhelpers.tableprospects(houses[0])
      vx.cprint("TABLE " .. step .. " " .. i .. " " .. ai .. " " .. waiting)
    end
    i = i + 1
  end
end

local overlord = playerhelpers.overlord

local function askforwork(step)
  local families = family.getfamilies()
  local i = 0
  while families[i] ~= nil do
    local f = families[i]
    local info = family.getplayerinfo(f)
    local capo = family.getcapo(f)
    local boss = overlord(f)
    local houses = family.getownedbuildings(f)
    if info ~= nil and not info.ai and capo ~= nil and boss ~= nil then
      if step == probe_presim + 1 and houses ~= nil and houses[0] ~= nil then
        charactercmd.inoffice(f, capo, houses[0])
      elseif step % 20 == 0 then
        charactercmd.characterclick(f, capo, boss, false)
      end
    end
    i = i + 1
  end
end

-- Once: "KINDS <business kinds of the city's buildings>" and "RECRUITS <the
-- unit types their fronts and backs recruit>", each sorted, without repeats.
local function survey()
  local kinds, recruits = {}, {}
  local buildings = building.getbuildings()
  local i = 0
  while buildings ~= nil and buildings[i] ~= nil do
    local b = buildings[i]
    local kind = building.getbusinesskind(b)
    if kind ~= nil then
      kinds[kind] = true
      for _, back in ipairs({false, true}) do
        local ok, types = pcall(building.getrecruitmenttypes, b, back)
        local k = 0
        while ok and types ~= nil and types[k] ~= nil do
          recruits[types[k]] = true
          k = k + 1
        end
      end
    end
    i = i + 1
  end
  local function line(word, set)
    local names = {}
    for name in pairs(set) do
      names[#names + 1] = name
    end
    table.sort(names)
    vx.cprint(word .. " " .. table.concat(names, " "))
  end
  line("KINDS", kinds)
  line("RECRUITS", recruits)
end

function probe()
  survey()
  local last = -1
  while true do
    local step = rk.gettimestep()
    if step ~= last and probe_presim ~= nil and step > probe_presim and
       not (probe_key ~= "" and rk.iswstagdefined(probe_key .. "_OFFERED")) then
      askforwork(step)
    end
    if step ~= last and (last < 0 or step % 100 == 0) then
      report(step)
      last = step
    end
    vx.wait()
  end
end
