# TARVIK installed as a Linux program (cmake --install, and the Debian package
# of cmake/Package.cmake): the two programs, the shipped data (read only; each
# user's data folder is made from it), the help topics, the desktop entry,
# AppStream metadata, the icons of the hicolor theme and the manual pages.
# QUELLOR keeps its own disk-image flow and is not installed.
include(GNUInstallDirs)

set(TARVIK_APP_ID org.tarvik.Tarvik)
set(TARVIK_LINUX_DIR ${PROJECT_SOURCE_DIR}/resources/linux)
set(TARVIK_ICON_SVG ${PROJECT_SOURCE_DIR}/resources/icons/tarvik.svg)
set(TARVIK_ICON_SIZES 48 128 256)
set(generated ${CMAKE_BINARY_DIR}/install)

install(TARGETS tarvik tarvik-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

set(readable OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
set(listable OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
# The shipped data: what data/ holds in the checkout, not what a run there left.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/data/ DESTINATION ${CMAKE_INSTALL_DATADIR}/tarvik
  FILE_PERMISSIONS ${readable} DIRECTORY_PERMISSIONS ${listable}
  FILES_MATCHING PATTERN "*.DAT" PATTERN "SATELLIT.SGP" PATTERN "TARVIK.INI" PATTERN "TARVIK.CFG"
    PATTERN "amateur.tle" PATTERN "amateur.txt" PATTERN "*.WAV" PATTERN "*.wav")
# The help topics are built into the program; the pages go with the
# documentation, for reading in a browser.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/resources/help/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/help
  FILE_PERMISSIONS ${readable} DIRECTORY_PERMISSIONS ${listable} FILES_MATCHING PATTERN "*.html")

install(FILES ${TARVIK_LINUX_DIR}/${TARVIK_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications
  PERMISSIONS ${readable})
install(FILES ${TARVIK_LINUX_DIR}/${TARVIK_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo
  PERMISSIONS ${readable})

# Icons: the SVG as it is, and PNGs rendered from it by tools/icons.
install(FILES ${TARVIK_ICON_SVG} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
  RENAME ${TARVIK_APP_ID}.svg PERMISSIONS ${readable})
set(made)
foreach(size ${TARVIK_ICON_SIZES})
  set(png ${generated}/icons/${size}x${size}/${TARVIK_APP_ID}.png)
  add_custom_command(OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${generated}/icons/${size}x${size}
    COMMAND $<TARGET_FILE:render_icon> ${TARVIK_ICON_SVG} ${png} ${size}
    DEPENDS render_icon ${TARVIK_ICON_SVG}
    COMMENT "Rendering the ${size} px icon" VERBATIM)
  list(APPEND made ${png})
  install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
    PERMISSIONS ${readable})
endforeach()

# Manual pages and the changelog, compressed as Debian wants them (-n: no
# name or time in the header, so the same text gives the same bytes).
foreach(page tarvik.1 tarvik-cli.1 changelog)
  set(gz ${generated}/${page}.gz)
  add_custom_command(OUTPUT ${gz}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${generated}
    COMMAND sh -c "gzip -9n -c \"$1\" > \"$2\"" sh ${TARVIK_LINUX_DIR}/${page} ${gz}
    DEPENDS ${TARVIK_LINUX_DIR}/${page}
    COMMENT "Compressing ${page}" VERBATIM)
  list(APPEND made ${gz})
endforeach()
install(FILES ${generated}/tarvik.1.gz ${generated}/tarvik-cli.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
  PERMISSIONS ${readable})
install(FILES ${TARVIK_LINUX_DIR}/copyright ${generated}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR}
  PERMISSIONS ${readable})
add_custom_target(tarvik_install_files ALL DEPENDS ${made})

# The installed programs are linked with read-only relocations.
foreach(program tarvik tarvik-cli)
  target_link_options(${program} PRIVATE -Wl,-z,relro -Wl,-z,now)
endforeach()
