-- The tip itself comes as an information call once the family listens.
--   arg[0]: the family's FamilyID as text
--   arg[3]: the offer's unique id
local us = rk.stringtouserdata(arg[0])
local id = arg[3]
icm.addinfoline(us, rk.localize("The police watch the docks tonight. Keep the trucks away from the harbour.", "internationaldialog"), "Police at the docks")
icm.completed(us)
icm.endmission(id)
