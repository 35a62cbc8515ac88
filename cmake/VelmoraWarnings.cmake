# Warnings for our own targets only; scripts/test.sh makes them errors.
option(VELMORA_WERROR "Treat warnings in Velmora's own code as errors" OFF)

function(velmora_warnings target)
  if(MSVC)
    target_compile_options(${target} PRIVATE /W4 /utf-8)
    if(VELMORA_WERROR)
      target_compile_options(${target} PRIVATE /WX)
    endif()
  else()
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
    if(VELMORA_WERROR)
      target_compile_options(${target} PRIVATE -Werror)
    endif()
  endif()
endfunction()

# One GoogleTest executable per subsystem, registered with CTest. MAIN GUI
# or MAIN WIDGETS gives it a main() that starts a Qt application offscreen;
# MAIN OWN leaves main() to its sources. PREFIX goes before its tests' names,
# for sources that run in two executables.
function(velmora_add_test name)
  cmake_parse_arguments(ARG "" "MAIN;PREFIX" "SOURCES;LIBS" ${ARGN})
  set(main_source)
  set(main_libs)
  if(ARG_MAIN STREQUAL "GUI")
    set(main_source ${PROJECT_SOURCE_DIR}/tests/support/gui_test_main.cpp)
    set(main_libs Qt6::Gui)
  elseif(ARG_MAIN STREQUAL "WIDGETS")
    set(main_source ${PROJECT_SOURCE_DIR}/tests/support/widgets_test_main.cpp)
  endif()
  add_executable(${name} ${ARG_SOURCES} ${main_source})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} ${main_libs} GTest::gtest GTest::gmock)
  if(NOT main_source AND NOT ARG_MAIN STREQUAL "OWN")
    target_link_libraries(${name} PRIVATE GTest::gtest_main)
  endif()
  target_compile_definitions(${name} PRIVATE VELMORA_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data"
                                             VELMORA_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  velmora_warnings(${name})
  # Every parameterised suite names its cases itself, so ctest lists them
  # by those names alone.
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES TEST_PREFIX "${ARG_PREFIX}"
                       PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()
