# The usual hardening of Debian binaries, for what the packages ship (the programs and the
# library): stack protector, checked libc calls (_FORTIFY_SOURCE, which needs optimisation, so only
# in the optimised build types) and, for the programs, a read-only relocation table bound at
# start-up. None of them touches floating-point code generation: ci/prove.sh compares the output of
# the programs as built normally with that of an -O0 build without _FORTIFY_SOURCE.
option(TIMECONV_HARDENING "Build the programs and the library with stack protector, _FORTIFY_SOURCE=2 and -z relro -z now" ON)
if(TIMECONV_HARDENING AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  foreach(target IN ITEMS timelib notations cli weekconv dateconv doyconv timeconv)
    target_compile_options(${target} PRIVATE -fstack-protector-strong
      "$<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
  endforeach()
  # ELF's read-only relocations; a Windows program has no such table (its loader binds the imports,
  # and the linker marks it for address randomisation and no-execute data by default).
  # On Windows the stack protector's and the checked calls' functions come from libssp, linked into
  # every program of the library (they are linked -static) rather than loaded as libssp-0.dll.
  if(WIN32)
    target_link_options(timelib INTERFACE $<BUILD_INTERFACE:-fstack-protector-strong>)
  else()
    foreach(program IN ITEMS weekconv dateconv doyconv timeconv)
      target_link_options(${program} PRIVATE LINKER:-z,relro,-z,now)
    endforeach()
  endif()
endif()
