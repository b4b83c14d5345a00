-- The terms a contract's file gives its scripts as "Name: <number>, ...".
function contractterm(details, name)
  local _, _, value = string.find(details or "", name .. ": (%d+)")
  return tonumber(value or "0") or 0
end
