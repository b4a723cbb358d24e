# Fails when a file of the source tree still holds the markers of an
# unresolved merge. Run by CTest: cmake -DROOT=<source dir> -P NoConflictMarkers.cmake
file(GLOB_RECURSE files LIST_DIRECTORIES false
  ${ROOT}/*.cpp ${ROOT}/*.h ${ROOT}/*.txt ${ROOT}/*.cmake ${ROOT}/*.html ${ROOT}/*.md ${ROOT}/*.py ${ROOT}/*.js
  ${ROOT}/*.sh ${ROOT}/*.qrc ${ROOT}/*.INI ${ROOT}/*.svg)
set(bad)
foreach(f ${files})
  if(f MATCHES "/build[^/]*/" OR f MATCHES "/node_modules/" OR f MATCHES "/\\.git/")
    continue()
  endif()
  file(STRINGS ${f} lines REGEX "^(<<<<<<<|>>>>>>>) ")
  if(lines)
    list(APPEND bad ${f})
  endif()
endforeach()
if(bad)
  list(JOIN bad "\n  " text)
  message(FATAL_ERROR "unresolved merge markers in:\n  ${text}")
endif()
