-- A task force sent after the target of a contract. Started on every machine
-- at once by the contract order, so every draw and step here is the same
-- everywhere.
--   arg[0]: the target's CharacterID as decimal text
--   arg[1]: "UnitCount: <n>, UnitType: <type>, Delay: <seconds of game time>"
local target = rk.stringtouserdata(arg[0] or "")
local details = arg[1] or ""

local function field(name, pattern)
  local _, _, value = string.find(details, name .. ": (" .. pattern .. ")")
  return value
end

local count = tonumber(field("UnitCount", "%d+") or "0") or 0
local unittype = field("UnitType", "[%w_]+") or "BODYGUARD"
local delay = tonumber(field("Delay", "%d+") or "0") or 0

-- The wait counts the world's time, which stands still while it is paused.
local starttime = rk.getgametime()
while rk.getgametime() - starttime < delay * 1000 do
  vx.wait()
end

for i = 1, count do
  -- Without the world's activation nobody can join: the force stops as it
  -- does at any failed activation.
  if not (world and world.activatecharacter) then
    return
  end
  local unit = world.activatecharacter(unittype)
  if unit == nil then
    return
  end
  if charactercmd.settaskforceindex then
    charactercmd.settaskforceindex(unit, 1)
  end
  if charactercmd.characterclick then
    charactercmd.characterclick(nil, unit, target, true)
  end
end
