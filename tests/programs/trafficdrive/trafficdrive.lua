-- Watches the city's traffic every step and touches nothing: how far each car
-- drives before it leaves the city at the end of a street (or up to now),
-- whether a car ever stands off the road, and whether two cars ever stand in
-- one another. Every 100 steps one console line starting "TRAFFICDRIVE" sums
-- it up: the cars judged (those that left, and those in the city for 500
-- steps or more), how many of them drove more than 20 units, and the longest
-- drive. Every 1000 steps a line "TRAFFICCOUNT <step> <cars>" gives the
-- number of cars in the city.

-- The script id of a vehicle slot, as the saved games write it.
local function vehicleid(slot)
  return rk.stringtouserdata(string.format("%d", -1610612736 + slot))
end

local function step()
  return math.floor(rk.getgametime() / 64)
end

-- A car's middle on a road tile: the nearest road cell to it is its own.
local function onroad(x, z)
  local rx, rz = map.getnearestaccessible(x, z, "road")
  return rx ~= nil and math.floor(rx / 5) == math.floor(x / 5) and math.floor(rz / 5) == math.floor(z / 5)
end

-- slot -> { x, z, driven, born }: the car in the slot now; a car that
-- appears in a slot (or jumps more than a tile in one step) is a new one.
local cars = {}
local left = 0
local leftmoved = 0
local longest = 0
local offroad = 0
local overlap = 0

local function finish(car)
  left = left + 1
  if car.driven > 20 then
    leftmoved = leftmoved + 1
  end
end

while true do
  local now = step()
  local here = {}
  for slot = 0, 63 do
    local id = vehicleid(slot)
    if rk.isvehiclevalid(id) then
      local x, z = rk.getvehicleposition(id)
      here[slot] = { x = x, z = z }
    end
  end
  for slot = 0, 63 do
    local car = cars[slot]
    local seen = here[slot]
    if car == nil then
      -- nothing to follow
    elseif seen == nil then
      finish(car)
      cars[slot] = nil
    else
      local dx = seen.x - car.x
      local dz = seen.z - car.z
      local d = math.sqrt(dx * dx + dz * dz)
      if d > 5 then
        finish(car)
        cars[slot] = nil
      else
        car.driven = car.driven + d
        car.x = seen.x
        car.z = seen.z
        if car.driven > longest then
          longest = car.driven
        end
      end
    end
  end
  for slot = 0, 63 do
    local seen = here[slot]
    if seen ~= nil and cars[slot] == nil then
      cars[slot] = { x = seen.x, z = seen.z, driven = 0, born = now }
    end
    if seen ~= nil and not onroad(seen.x, seen.z) then
      offroad = offroad + 1
      print(string.format("TRAFFICOFFROAD %d %d %.2f %.2f", now, slot, seen.x, seen.z))
    end
    for other = slot + 1, 63 do
      local them = here[other]
      if seen ~= nil and them ~= nil then
        local dx = them.x - seen.x
        local dz = them.z - seen.z
        if dx * dx + dz * dz < 1.5 * 1.5 then
          overlap = overlap + 1
          print(string.format("TRAFFICOVERLAP %d %d %d", now, slot, other))
        end
      end
    end
  end
  if now % 100 == 0 then
    local judged = left
    local moved = leftmoved
    for slot = 0, 63 do
      local car = cars[slot]
      if car ~= nil and now - car.born >= 500 then
        judged = judged + 1
        if car.driven > 20 then
          moved = moved + 1
        end
      end
    end
    if now % 1000 == 0 then
      local count = 0
      for slot = 0, 63 do
        if here[slot] ~= nil then
          count = count + 1
        end
      end
      print(string.format("TRAFFICCOUNT %d %d", now, count))
    end
    print(string.format("TRAFFICDRIVE %d CARS %d MOVED %d LONGEST %d OFFROAD %d OVERLAP %d", now, judged, moved,
                        math.floor(longest), offroad, overlap))
  end
  vx.wait()
end
