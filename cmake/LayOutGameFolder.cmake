# Copies our data into the game folder. data/ is refreshed when it changed;
# config/ is copied only where the game folder lacks a file, so the settings a
# player changed in build/game survive a rebuild.
file(GLOB_RECURSE data_files RELATIVE ${SRC}/data ${SRC}/data/*)
foreach(f ${data_files})
  configure_file(${SRC}/data/${f} ${DST}/data/${f} COPYONLY)
endforeach()
file(GLOB_RECURSE config_files RELATIVE ${SRC}/config ${SRC}/config/*)
foreach(f ${config_files})
  if(NOT EXISTS ${DST}/config/${f})
    configure_file(${SRC}/config/${f} ${DST}/config/${f} COPYONLY)
  endif()
endforeach()
file(MAKE_DIRECTORY ${DST}/Renderers)
