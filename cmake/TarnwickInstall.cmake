# The installed game (cmake --install): the program in bin/, the renderer
# modules in lib/tarnwick/, the data and the default settings in
# share/tarnwick/, and the desktop's entry, icons, metainfo and manual page.
# The program finds its shared files and modules relative to its own folder,
# so the installation can be moved as a whole (DESTDIR, another prefix).
include(GNUInstallDirs)

set(TARNWICK_INSTALL_SHARED ${CMAKE_INSTALL_DATADIR}/tarnwick)
set(TARNWICK_INSTALL_MODULES ${CMAKE_INSTALL_LIBDIR}/tarnwick)
set(TARNWICK_SHARED_DIR ${CMAKE_INSTALL_FULL_DATADIR}/tarnwick)
file(RELATIVE_PATH shared_from_bin ${CMAKE_INSTALL_FULL_BINDIR} ${TARNWICK_SHARED_DIR})
file(RELATIVE_PATH modules_from_bin ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LIBDIR}/tarnwick)
target_compile_definitions(tw_platform PRIVATE
  TARNWICK_SHARED_FROM_BIN="${shared_from_bin}" TARNWICK_MODULES_FROM_BIN="${modules_from_bin}")

install(TARGETS tarnwick RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The internet games' master list, a program of its own that ships with the game.
if(TARGET tarnwick-master)
  install(TARGETS tarnwick-master RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
foreach(module RendererOGL RendererNull)
  if(TARGET ${module})
    install(TARGETS ${module} LIBRARY DESTINATION ${TARNWICK_INSTALL_MODULES})
  endif()
endforeach()

# The game folder's data as the build laid it out, with the content tools'
# output; the settings from the sources, not the build folder's own copies,
# which the runs there have written to.
install(DIRECTORY ${TARNWICK_GAME_DIR}/data DESTINATION ${TARNWICK_INSTALL_SHARED})
install(DIRECTORY ${TARNWICK_GAME_DIR}/profiles DESTINATION ${TARNWICK_INSTALL_SHARED})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/config DESTINATION ${TARNWICK_INSTALL_SHARED})
install(FILES ${TARNWICK_GAME_DIR}/startup.vxscript DESTINATION ${TARNWICK_INSTALL_SHARED})

set(desktop ${CMAKE_SOURCE_DIR}/content/desktop)
install(FILES ${desktop}/org.tarnwick.Tarnwick.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
configure_file(${desktop}/org.tarnwick.Tarnwick.metainfo.xml.in
               ${CMAKE_BINARY_DIR}/install/org.tarnwick.Tarnwick.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/install/org.tarnwick.Tarnwick.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
configure_file(${desktop}/tarnwick.6.in ${CMAKE_BINARY_DIR}/install/tarnwick.6 @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/install/tarnwick.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
foreach(size 16 24 32 48 64 128 256)
  install(FILES ${TARNWICK_GAME_DIR}/data/user_interface/icon/tarnwick_${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME tarnwick.png)
endforeach()
