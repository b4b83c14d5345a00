-- Watches the city's traffic every step and touches nothing: how far each car
-- drives before it leaves the city at the end of a street (or up to now),
-- whether a car ever stands off the road, and whether two cars ever stand in
-- one another. Every 100 steps one console line starting "TRAFFICDRIVE" sums
-- it up: the cars judged (those that left, and those in the city for 500
-- steps or more), how many of them drove more than 20 units, and the longest
-- drive. Every 1000 steps a line "TRAFFICCOUNT <step> <cars>" gives the
-- number of cars in the city, and a line "TRAFFICFAR <step> CARS <cars>
-- OVER100 <cars>" how many of the cars gone for good or in the city for 500
-- steps or more drove more than 100 units in all, the drives of a car that left
-- at an edge and came back in at its street's other end counted together.
-- A car that stands within a unit of one spot for 1,500 steps prints
-- "TRAFFICSTUCK <step> <slot> <x> <z>" once.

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

-- slot -> { total, born }: a car's whole drive, across its comings back in;
-- and the cars gone for good, with how far they drove in all.
local whole = {}
local gone = 0
local gonefar = 0
local function leave(slot)
  local car = whole[slot]
  if car ~= nil then
    gone = gone + 1
    if car.total > 100 then
      gonefar = gonefar + 1
    end
    whole[slot] = nil
  end
end

-- slot -> { x, z, since }: where a car last moved more than a unit.
local rest = {}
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
      leave(slot)
    else
      local dx = seen.x - car.x
      local dz = seen.z - car.z
      local d = math.sqrt(dx * dx + dz * dz)
      if d > 5 then
        finish(car)
        cars[slot] = nil
      else
        car.driven = car.driven + d
        if whole[slot] ~= nil then
          whole[slot].total = whole[slot].total + d
        end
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
    if seen ~= nil and whole[slot] == nil then
      whole[slot] = { total = 0, born = now }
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
  for slot = 0, 63 do
    local seen = here[slot]
    local r = rest[slot]
    if seen == nil then
      rest[slot] = nil
    elseif r == nil or (seen.x - r.x) * (seen.x - r.x) + (seen.z - r.z) * (seen.z - r.z) > 1 then
      rest[slot] = { x = seen.x, z = seen.z, since = now }
    elseif now - r.since == 1500 then
      print(string.format("TRAFFICSTUCK %d %d %.2f %.2f", now, slot, seen.x, seen.z))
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
      local far = gonefar
      local counted = gone
      for slot = 0, 63 do
        local car = whole[slot]
        if car ~= nil and now - car.born >= 500 then
          counted = counted + 1
          if car.total > 100 then
            far = far + 1
          end
        end
      end
      print(string.format("TRAFFICFAR %d CARS %d OVER100 %d", now, counted, far))
    end
    print(string.format("TRAFFICDRIVE %d CARS %d MOVED %d LONGEST %d OFFROAD %d OVERLAP %d", now, judged, moved,
                        math.floor(longest), offroad, overlap))
  end
  vx.wait()
end
