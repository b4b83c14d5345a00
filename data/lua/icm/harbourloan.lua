-- The harbour master's loan: $5000 now, taken back after five minutes of
-- game time. The lent money stays out of a savegame, which starts without
-- the loan that would take it back.
--   arg[0]: the family's FamilyID as text
--   arg[1]: "Sum: <dollars>, Minutes: <n>"
--   arg[3]: the offer's unique id
vx.include("data/lua/icm/contractterms.lua")
local us = rk.stringtouserdata(arg[0])
local details = arg[1] or ""
local id = arg[3]

local sum = contractterm(details, "Sum")
local minutes = contractterm(details, "Minutes")
family.addmoney(us, sum, true)
icm.excludeamountfromsave(us, sum)
icm.updateshortdescription("Repay the harbour master $" .. sum, id)

local due = rk.getgametime() + minutes * 60 * 1000
while rk.getgametime() < due do
  vx.wait()
end

-- He takes what he lent; a family that spent it pays what it has.
family.usemoney(us, sum)
icm.removeexcludedamount(us, sum)
icm.completed(us)
icm.endmission(id)
