-- The steps every mission of the sample city's bosses takes with the
-- player. Included by the mission scripts, which run in the deterministic
-- engine: whatever is decided here is decided alike on every machine.

-- Waits until the player's action of that name reaches the mission; other
-- actions (asking about the mission, answering while it runs) are let pass.
function waitforevent(family, name)
  while true do
    local event = mission.getlastevent(family)
    if event == name then
      return
    end
    vx.wait()
  end
end

-- The boss's words, in the player's language.
function bosstext(text)
  return rk.localize(text, "npcbossdialog")
end

-- The mission is done: the player's next answer ends it, and the script
-- waits for the graph to leave its node, since a mission script that ends
-- counts as failed.
function finishmission(family, text)
  mission.endmission(family)
  mission.showclosedialog(family, bosstext(text), 0)
  waitforevent(family, "MissionComplete")
  mission.endscript(family)
  while true do
    vx.wait()
  end
end
