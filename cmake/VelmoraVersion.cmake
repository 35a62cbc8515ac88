# The version comes from project() alone: the programs' --version, the About
# box and the package all read it from here. The build date honours
# SOURCE_DATE_EPOCH, so that a rebuild of the same source is the same.
string(TIMESTAMP VELMORA_BUILD_DATE "%Y-%m-%d" UTC)
configure_file(${CMAKE_CURRENT_LIST_DIR}/velmora_version.h.in ${CMAKE_BINARY_DIR}/generated/velmora_version.h @ONLY)
add_library(velmora_version INTERFACE)
target_include_directories(velmora_version INTERFACE ${CMAKE_BINARY_DIR}/generated)
