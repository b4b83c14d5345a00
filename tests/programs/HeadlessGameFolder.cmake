# What the headless runs of the real program share: a scratch copy of the game
# folder in ${WORK}/game with the null renderer module chosen, and the check
# that a text holds a line.

macro(make_headless_game_folder)
  set(game ${WORK}/game)
  file(REMOVE_RECURSE ${WORK})
  file(MAKE_DIRECTORY ${WORK})
  file(COPY ${GAME_DIR}/ DESTINATION ${game})
  file(WRITE ${game}/config/system.ini "[RendererFactory]\nUsedRendererDLL=Renderers\\RendererNull.so\n")
endmacro()

function(expect_in text what)
  string(FIND "${text}" "${what}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "missing \"${what}\" in:\n${text}")
  endif()
endfunction()
