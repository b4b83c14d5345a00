-- Twenty cases of liquor for $3000: the contract waits until the family has
-- the cases, takes them and pays. Without them after ten minutes the buyer
-- goes elsewhere.
--   arg[0]: the family's FamilyID as text
--   arg[1]: "Cases: <n>, Pay: <dollars>"
--   arg[3]: the offer's unique id
vx.include("data/lua/icm/contractterms.lua")
local us = rk.stringtouserdata(arg[0])
local details = arg[1] or ""
local id = arg[3]

local cases = contractterm(details, "Cases")
local pay = contractterm(details, "Pay")
icm.updateshortdescription("Deliver " .. cases .. " cases of liquor", id)

-- The wait counts the world's time, which stands still while it is paused.
local deadline = rk.getgametime() + 10 * 60 * 1000
while family.getliquor(us) < cases do
  if rk.getgametime() > deadline then
    icm.addinfoline(us, rk.localize("The buyer could not wait for the liquor any longer.", "internationaldialog"))
    icm.endmission(id)
    return
  end
  vx.wait()
end

family.useliquor(us, cases)
family.addmoney(us, pay, true)
icm.completed(us)
icm.endmission(id)
