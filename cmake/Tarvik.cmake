# Shared helpers: warnings per target, libraries, tests and benchmarks.

function(tarvik_target_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic
    -Wnon-virtual-dtor -Wcast-align -Wunused -Woverloaded-virtual -Wnull-dereference)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # GCC 12 reports false -Wrestrict warnings inside std::string at -O3.
    target_compile_options(${target} PRIVATE -Wshadow=local -Wno-restrict)
  else()
    # clang has no -Wshadow=local; its nearest is shadowing of locals by locals.
    target_compile_options(${target} PRIVATE -Wshadow-uncaptured-local)
  endif()
  if(TARVIK_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# add_tarvik_library(name SOURCES ... [LIBS ...] [QT])
# A library without QT must not link Qt; this is checked at configure time.
function(add_tarvik_library name)
  cmake_parse_arguments(ARG "QT" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_features(${name} PUBLIC cxx_std_20)
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
  tarvik_target_warnings(${name})
  if(NOT ARG_QT)
    set_target_properties(${name} PROPERTIES AUTOMOC OFF AUTORCC OFF AUTOUIC OFF)
    foreach(lib ${ARG_LIBS})
      if(lib MATCHES "^Qt")
        message(FATAL_ERROR "${name} is a core library and must not link ${lib}")
      endif()
    endforeach()
  endif()
endfunction()

# add_tarvik_test(name SOURCES ... [LIBS ...] [QT])
# QT tests get the offscreen QApplication main from tests/support.
function(add_tarvik_test name)
  cmake_parse_arguments(ARG "QT" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  if(ARG_QT)
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} tarvik_test_support_qt GTest::gtest GTest::gmock)
  else()
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} tarvik_test_support GTest::gtest_main GTest::gmock)
  endif()
  tarvik_target_warnings(${name})
  target_compile_definitions(${name} PRIVATE
    TARVIK_FIXTURES="${PROJECT_SOURCE_DIR}/tests/fixtures"
    TARVIK_DATA="${PROJECT_SOURCE_DIR}/data")
  include(GoogleTest)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

# add_tarvik_bench(name SOURCES ... [LIBS ...])
function(add_tarvik_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark)
  target_compile_definitions(${name} PRIVATE TARVIK_DATA="${PROJECT_SOURCE_DIR}/data"
    TARVIK_FIXTURES="${PROJECT_SOURCE_DIR}/tests/fixtures")
  tarvik_target_warnings(${name})
endfunction()
