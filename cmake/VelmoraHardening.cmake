# The hardening that Debian builds its packages with: fortified libc calls,
# stack protector, read-only relocations bound at start-up. Optimised builds
# only, since _FORTIFY_SOURCE needs the optimiser.
option(VELMORA_HARDENING "Build with Debian's hardening flags" ON)
if(VELMORA_HARDENING AND NOT VELMORA_FUZZ AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang" AND NOT WIN32)
  set(_optimised $<NOT:$<CONFIG:Debug>>)
  add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security
                      $<${_optimised}:-U_FORTIFY_SOURCE> $<${_optimised}:-D_FORTIFY_SOURCE=2>)
  if(CMAKE_SYSTEM_PROCESSOR MATCHES "x86_64|AMD64|i.86")
    add_compile_options(-fcf-protection)
  endif()
  add_link_options(LINKER:-z,relro LINKER:-z,now)
endif()
