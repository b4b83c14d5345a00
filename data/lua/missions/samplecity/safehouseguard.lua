-- A boss offers work only while the family has a roof over its head.
local family = rk.stringtouserdata(arg[0])
local owned = util.getbuildingsinrange(0, 0, 1000000, "SAFEHOUSE", nil, family)
if owned[0] ~= nil then
  return "true"
end
return "false"
