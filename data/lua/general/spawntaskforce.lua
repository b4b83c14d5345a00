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

-- A unit of the force belongs to no family and takes an order from any; the
-- order goes out in the name of the first family in play, on every machine
-- the same.
local families = family.getfamilies()
local orderer = families[0]

for i = 1, count do
  local unit = world.activatecharacter(unittype)
  if unit == nil then
    return
  end
  charactercmd.settaskforceindex(unit, 1)
  if orderer ~= nil and target ~= nil and character.isactive(target) then
    charactercmd.characterclick(orderer, unit, target, true)
  end
end
