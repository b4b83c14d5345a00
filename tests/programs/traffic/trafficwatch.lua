-- Once the pre-simulation behind the splash has run, the city's cars are
-- counted, and one more car is parked near the first of them through the
-- placement search, for the second family. Each finding is one console line
-- starting "TRAFFICCHECK".

local presimulation = 300

-- The script id of a vehicle slot, as the saved games write it.
local function vehicleid(slot)
  return rk.stringtouserdata(string.format("%d", -1610612736 + slot))
end

local function step()
  return math.floor(rk.getgametime() / 64)
end

while step() < presimulation do
  vx.wait()
end

local cars = 0
local first = nil
for id = 0, 49 do
  local car = vehicleid(id)
  if rk.isvehiclevalid(car) then
    cars = cars + 1
    if first == nil then
      first = car
    end
  end
end
print("TRAFFICCHECK CARS " .. cars)
if first == nil then
  return
end

local families = family.getfamilies()
local x, z = rk.getvehicleposition(first)
local car = world.activatevehiclesimple("TOWNCAR", x, z, families[1])
if car ~= nil then
  local list = family.getvehicles(families[1])
  local cx, cz = rk.getvehicleposition(car)
  print(string.format("TRAFFICCHECK PARKED %d %.1f %.1f", list.n, cx, cz))
end
