# The shell is the ground every window stands on: its headers include nothing
# from the subsystems above it (map, orbit, logbook, callbook, studies,
# settings, app). A shell header that does stops the configure.
#
# The includes listed below are the ones that still have to move: the desktop
# file's and the desktop registry's map records, the shell state's map
# preferences and orbit records, the settings file's station. The list only
# ever shrinks; a new include of a subsystem in a shell header is an error.
set(TARVIK_SHELL_HEADER_EXCEPTIONS
  shell/base/DesktopRegistry.h:map/StationSet.h
  shell/base/ShellState.h:map/DisplayPreferences.h
  shell/base/ShellState.h:orbit/ActiveSatellite.h
  shell/core/DesktopFile.h:map/DisplayPreferences.h
  shell/core/DesktopFile.h:map/MapWindowRecord.h
  shell/core/DesktopFile.h:map/StationSet.h
  shell/core/DesktopFile.h:orbit/SatelliteRecord.h
  shell/core/PassNoticeKeys.h:orbit/PassNotice.h
  shell/core/SettingsFile.h:orbit/StationInfo.h
)

function(tarvik_check_shell_headers)
  set(subsystems "map|orbit|logbook|callbook|studies|settings|app")
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/shell/*.h)
  set(found)
  foreach(header ${headers})
    file(RELATIVE_PATH name ${PROJECT_SOURCE_DIR} ${header})
    file(STRINGS ${header} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<](${subsystems})/")
    foreach(line ${includes})
      string(REGEX MATCH "[\"<]([^\">]+)[\">]" match "${line}")
      set(entry "${name}:${CMAKE_MATCH_1}")
      if(NOT entry IN_LIST TARVIK_SHELL_HEADER_EXCEPTIONS)
        list(APPEND found "${name} includes ${CMAKE_MATCH_1}")
      endif()
    endforeach()
  endforeach()
  if(found)
    list(JOIN found "\n  " text)
    message(FATAL_ERROR "The shell's headers must not include a subsystem's headers:\n  ${text}")
  endif()
endfunction()
tarvik_check_shell_headers()
