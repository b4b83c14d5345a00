#!/usr/bin/env bash
# The real program, headless: a custom map's set-up script hands each call
# that turns a number into an int (the Lua library's positions, counts,
# characters, widths and levels, the table and loop of the interpreter, and
# the game's own money, ammunition, resource, damage, experience, place,
# orientation and save calls) each of 1e308, -1e308, 2^31, 2^63, NaN and
# inf, and so does a local script it starts with the view's and the timer's
# calls. Each call is either refused with a Lua
# error or holds the number at the int's end; the sanitizer build plays the
# map to its last step. The set-up's last call is not caught: it stops the
# script with its name on the console, and the map still plays.
#
# tarnwick-script-numbers-run.sh GAME_DIR WORK
set -u
game_dir=$1 work=$2
fail() { echo "tarnwick-script-numbers-run: $*" >&2; exit 1; }

. "$(dirname "$0")/scratch-game.sh"

make_game numbers
mkdir -p "$g/Custom/numbers"
sed -e 's|^Setup=data/lua/mapsetup/stdsetup.lua|Setup=Custom/numbers/setup.lua|' \
  "$g/data/maps/samplecity/samplecity.ini" >"$g/Custom/numbers/map.ini"
grep -q '^Setup=Custom/numbers/setup.lua' "$g/Custom/numbers/map.ini" || fail "the map ini names no set-up to change"
harness=$(cat <<'LUA'
local values = {{"1e308", 1e308}, {"-1e308", -1e308}, {"2^31", 2147483648}, {"2^63", 9223372036854775808}, {"nan", 0/0}, {"inf", 1/0}}
-- Hands every row's call each value; says what each gave and counts those
-- that did not give what the row says.
local function check(rows, who)
  local calls, unexpected = 0, 0
  for _, row in ipairs(rows) do
    for _, value in ipairs(values) do
      local expected = row[4] and row[4][value[1]] or row[3]
      if expected ~= "skip" then
        calls = calls + 1
        local ok, result = pcall(row[2], value[2])
        local met
        if expected == "ok" then
          met = ok
        else
          met = not ok and string.find(tostring(result), expected, 1, true) ~= nil
        end
        vx.cprint("numbers:", row[1], value[1], ok and "gave" or "refused", tostring(result))
        if not met then
          unexpected = unexpected + 1
          vx.cprint("numbers: unexpected:", row[1], value[1], "should be", expected)
        end
      end
    end
  end
  vx.cprint("numbers: " .. who .. ": " .. calls .. " calls, " .. unexpected .. " unexpected")
end
LUA
)
{ cat "$g/data/lua/mapsetup/stdsetup.lua"; printf '%s\n' "$harness"; cat <<'LUA'
local f = family.getfamilies()[0]
local capo = family.getcapo(f)
local noint = "number has no integer representation"
local outside = "Number out of range. A place or distance on the map lies within 1e6."
-- Each row: the call's name, the call, and what every value gives: "ok", or
-- a text its error holds; a fourth field names the values that differ.
local rows = {
  {"string.sub", function(v) return string.sub("abc", v) end, noint},
  {"string.sub end", function(v) return ("abc"):sub(1, v) end, noint},
  {"string.byte", function(v) return ("abc"):byte(1, v) end, noint},
  {"string.char", function(v) return string.char(v) end, noint},
  {"string.rep", function(v) return ("ab"):rep(v) end, noint},
  {"string.rep empty", function(v) return (""):rep(v) end, noint},
  {"string.find", function(v) return ("abc"):find("b", v) end, noint},
  {"string.match", function(v) return ("abc"):match("b", v) end, noint},
  {"string.gsub", function(v) return ("abc"):gsub("b", "x", v) end, noint},
  {"string.format %c", function(v) return string.format("%c", v) end, noint},
  {"string.format %d", function(v) return string.format("%5d", v) end, noint, {["2^31"] = "ok"}},
  {"string.format %x", function(v) return string.format("%x", v) end, noint, {["2^31"] = "ok", ["2^63"] = "ok"}},
  {"string.format %f", function(v) return #string.format("%99.99f", v) end, "ok"},
  {"table.insert", function(v) local t = {1, 2} table.insert(t, v, 3) return #t end, noint},
  {"table.remove", function(v) return table.remove({1, 2}, v) end, noint},
  {"table.concat", function(v) return table.concat({"a", "b"}, ",", v) end, noint},
  {"table.concat end", function(v) return table.concat({"a", "b"}, ",", 1, v) end, noint},
  {"unpack", function(v) return select("#", unpack({1, 2}, v)) end, noint},
  {"unpack end", function(v) return select("#", unpack({1, 2}, 1, v)) end, noint},
  {"select", function(v) return select(v, "a", "b") end, noint},
  {"math.random", function(v) return math.random(v) end, noint},
  {"math.random ends", function(v) return math.random(1, v) end, noint},
  {"math.randomseed", function(v) math.randomseed(v) return "kept" end, "ok"},
  {"math.ldexp", function(v) return math.ldexp(1, v) end, noint},
  {"math.floor", function(v) return math.floor(v) end, "ok"},
  {"tonumber", function(v) return tonumber("10", v) end, noint},
  {"collectgarbage", function(v) return collectgarbage("step", v) end, noint},
  {"error", function(v) error("raised", v) end, noint},
  {"getfenv", function(v) return getfenv(v) end, noint},
  {"setfenv", function(v) return setfenv(v, {}) end, noint},
  {"table key", function(v) local t = {} t[v] = 1 return t[v] end, "ok", {nan = "table index is NaN"}},
  {"for loop", function(v) local n = 0 for i = v, v, v do n = n + 1 if n > 3 then break end end return n end, "ok"},
  {"family.addmoney", function(v) family.addmoney(f, v, true) return family.getmoney(f) end, "ok"},
  {"family.usemoney", function(v) family.usemoney(f, v) return family.getmoney(f) end, "ok"},
  {"family.addliquor", function(v) family.addliquor(f, v) return family.getliquor(f) end, "ok"},
  {"family.useliquor", function(v) family.useliquor(f, v) return family.getliquor(f) end, "ok"},
  {"family.useresource", function(v) return family.useresource(f, "LIQUOR", v) end, "ok"},
  {"family.setwantedlevel", function(v) return family.setwantedlevel(f, v) end, "ok"},
  {"rk.formatseconds", function(v) return rk.formatseconds(v) end, "ok"},
  {"rk.autosave", function(v) return rk.autosave(v, "numbers") end, "unique ID", {["1e308"] = "skip",
    ["-1e308"] = "skip", ["2^31"] = "skip", ["2^63"] = "skip", inf = "skip"}},
  {"charactercmd.setposition", function(v) return charactercmd.setposition(capo, v, 100) end, outside},
  {"charactercmd.positionclick", function(v) return charactercmd.positionclick(f, capo, 100, v, false) end, outside},
  {"world.activatevehicle", function(v) return world.activatevehicle("TOWNCAR", 0, v, 100) end, outside},
  {"world.activatevehiclesimple", function(v) return world.activatevehiclesimple("TOWNCAR", 100, v) end, outside},
  {"world.spawnammopack place", function(v) return world.spawnammopack(v, 100, 1, 1, 1, 1, 1) end, outside},
  {"world.spawnammopack counts", function(v) return world.spawnammopack(100, 100, v, v, v, v, v, v) end, "ok"},
  {"world.spawnmagicpack", function(v) return world.spawnmagicpack(100, v, "m.vxo", "s.lua", "") end, outside},
  {"util.getnearestcivilian", function(v) return util.getnearestcivilian(v, 100) end, outside},
  {"world.activatevehicle turn", function(v) return world.activatevehicle("TOWNCAR", v, 100, 100) end,
    "Number out of range. An orientation lies within 1e6."},
  {"charactercmd.addcombatxp", function(v) return charactercmd.addcombatxp(capo, v) end,
    "Number out of range. An XP amount lies within 1e9."},
  {"charactercmd.setweapon", function(v) return charactercmd.setweapon(capo, v) end,
    "cannot equip this weapon", {["-1e308"] = "cannot be negative"}},
  {"charactercmd.settaskforceindex", function(v) return charactercmd.settaskforceindex(capo, v) end, "ok"},
  {"charactercmd.damage", function(v)
    local gunman = world.activatecharacter("GUNMAN")
    charactercmd.damage(gunman, v)
    return charactercmd.damage(gunman, v)
  end, "ok"},
  {"world.activatecharacter number", function(v) return world.activatecharacter("GUNMAN", nil, nil, v) end, "ok"},
  {"family.addammo", function(v) return family.addammo(f, 0, v) end, "ok", {["-1e308"] = "cannot be negative"}},
  {"family.useammo", function(v) return family.useammo(f, 0, v) end, "ok", {["-1e308"] = "cannot be negative"}},
  {"family.addammo pool", function(v) return family.addammo(f, v, 1) end, "AmmoPool ID's cannot exceed 8",
    {nan = "ok"}},
  {"charactercmd.setcontract", function(v)
    return charactercmd.setcontract(world.activatecharacter("GUNMAN"), false, v)
  end, "ok"},
  {"family.setcontract", function(v) return family.setcontract(f, world.activatecharacter("GUNMAN"), v) end, "ok"},
  {"charactercmd.talk", function(v) return charactercmd.talk(f, capo, v) end, "ok"},
  {"charactercmd.buyweapon", function(v) return charactercmd.buyweapon(f, capo, v) end, "ok"},
  {"world.setherocontrollableunits", function(v) return world.setherocontrollableunits(f, v) end, "ok"},
}
check(rows, "set-up")
rk.startscript("Custom/numbers/local.lua")
string.rep("x", 0/0)
vx.cprint("numbers: the set-up went on past its uncaught error")
LUA
} >"$g/Custom/numbers/setup.lua"
{ printf '%s\n' "$harness"; cat <<'LUA'
local view = "Number out of range. A place, distance or angle of the view lies within 1e6."
local rows = {
  {"ui.lookat", function(v) return ui.lookat(v, 100) end, view},
  {"ui.setviewangle", function(v) return ui.setviewangle(0.5, v) end, view},
  {"ui.setzoom", function(v) return ui.setzoom(v) end, view},
  {"ui.getcameratarget", function(v) return ui.getcameratarget(v) end, view},
  {"ui.addbluealert", function(v) return ui.addbluealert(100, v) end, view},
  {"ui.startvisualtimer", function(v) return ui.startvisualtimer(v) end, "ok"},
  {"ui.startvisualtimer mode", function(v) return ui.startvisualtimer(1000, v) end, "ok"},
}
check(rows, "local")
LUA
} >"$g/Custom/numbers/local.lua"

run_game numbers "game.skirmish Custom/numbers/map.ini 20" 0
expect_line numbers "20 steps played past the pre-simulation, quitting"
grep -q "numbers: unexpected:" "$g/console.log" &&
  fail "calls that did not give what they should:\n$(grep "numbers: unexpected:" "$g/console.log")"
expect_line numbers "numbers: set-up: 367 calls, 0 unexpected"
expect_line numbers "numbers: local: 42 calls, 0 unexpected"
grep -F "Custom/numbers/setup.lua" "$g/console.log" | grep -qF "bad argument #2 to 'rep' (number has no integer representation)" ||
  fail "the uncaught error did not name the script and the call\n$(grep -i "error" "$g/console.log" | tail -5)"
grep -qF "numbers: the set-up went on past its uncaught error" "$g/console.log" && fail "the set-up went on past its error"
echo "numbers: every call refused the numbers no int holds or held them at the int's end, and the map played"
