-- A contract is only worth a call while the family has a roof: its money
-- and its goods are kept at the safehouse.
--   arg[0]: the family's FamilyID as text
local us = rk.stringtouserdata(arg[0] or "")
if us == nil then
  return "false"
end
local owned = util.getbuildingsinrange(0, 0, 1000000, "SAFEHOUSE", nil, us)
if owned[0] ~= nil then
  return "true"
end
return "false"
