# All dependencies come from the system (Debian's -dev packages); nothing is
# downloaded or vendored.
find_package(PkgConfig REQUIRED)

set(_velmora_qt_components Core Gui PrintSupport)
if(VELMORA_BUILD_UI)
  list(APPEND _velmora_qt_components Widgets Svg Network Xml)
endif()
if(VELMORA_BUILD_TESTS)
  list(APPEND _velmora_qt_components Test)
endif()
find_package(Qt6 6.2 REQUIRED COMPONENTS ${_velmora_qt_components})

find_package(ICU REQUIRED COMPONENTS uc i18n)
find_package(JPEG REQUIRED)
pkg_check_modules(PCRE2 REQUIRED IMPORTED_TARGET libpcre2-32)
find_package(ZLIB REQUIRED)
pkg_check_modules(LIBDEFLATE REQUIRED IMPORTED_TARGET libdeflate)
pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
find_package(pugixml REQUIRED)
find_package(nlohmann_json 3 REQUIRED)

if(VELMORA_BUILD_TESTS)
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()
if(VELMORA_BUILD_BENCHMARKS)
  find_package(benchmark REQUIRED)
endif()

# The python3 that can import `module` (a reader that is not ours, used by
# tests and benchmarks only) in `variable`, or an empty text when none can.
function(_velmora_python_imports result candidate)
  execute_process(COMMAND ${candidate} -c "import ${_velmora_python_module}" RESULT_VARIABLE status
                  OUTPUT_QUIET ERROR_QUIET)
  if(NOT status EQUAL 0)
    set(${result} FALSE PARENT_SCOPE)
  endif()
endfunction()
function(velmora_find_python variable module)
  set(_velmora_python_module ${module})
  find_program(VELMORA_PYTHON_WITH_${module} NAMES python3 VALIDATOR _velmora_python_imports)
  if(VELMORA_PYTHON_WITH_${module})
    set(${variable} ${VELMORA_PYTHON_WITH_${module}} PARENT_SCOPE)
  else()
    set(${variable} "" PARENT_SCOPE)
  endif()
endfunction()
