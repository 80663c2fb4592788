# One C++ library in kade's process, carried by kade itself.
#
# Loading the shared libstdc++ costs 1.6 M instructions at every start:
# its own references to its ~1,700 exported symbols (vtables, type
# information, functions) are looked up by name one by one, since it is not
# linked to bind them inside itself; that is most of what a run that saves
# nothing costs. kade therefore links the whole static libstdc++ into
# itself, where those references are settled when kade is linked, and
# exports what the shared libstdc++ exports, so that the libraries kade
# loads (the platform, the module, its readers, the image engine) take the
# C++ library from kade: they are linked without the shared libstdc++, and
# do not load it. A library that brings its own need of it (FINAL CUT and
# Qt in the front ends, jsoncpp in the JSON reader) loads it as before; its
# references then find kade's copy first, so that the process still runs
# one C++ library (its exceptions, streams and allocations).
#
# Programs other than kade (the tests, the tools, the benchmarks) link the
# shared libstdc++ as usual, and the libraries take it from them.
#
# Not under the sanitizers, whose runtimes expect the shared library.
if(KADE_SANITIZE OR KADE_FUZZ)
  set(KADE_CXX_LIBRARY_IN_KADE OFF)
else()
  option(KADE_CXX_LIBRARY_IN_KADE "kade carries libstdc++ and gives it to the libraries it loads" ON)
endif()

if(KADE_CXX_LIBRARY_IN_KADE)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libstdc++.so.6
                  OUTPUT_VARIABLE kade_shared_cxx_library OUTPUT_STRIP_TRAILING_WHITESPACE)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libstdc++.a
                  OUTPUT_VARIABLE KADE_STATIC_CXX_LIBRARY OUTPUT_STRIP_TRAILING_WHITESPACE)
  find_program(KADE_NM nm REQUIRED)
  execute_process(COMMAND ${KADE_NM} -D --defined-only --without-symbol-versions -j ${kade_shared_cxx_library}
                  OUTPUT_VARIABLE kade_cxx_symbols RESULT_VARIABLE nm_status)
  if(NOT nm_status EQUAL 0 OR NOT EXISTS ${KADE_STATIC_CXX_LIBRARY})
    message(FATAL_ERROR "cannot list the symbols of ${kade_shared_cxx_library} or find ${KADE_STATIC_CXX_LIBRARY}")
  endif()
  string(REGEX REPLACE "\n+" ";\n" kade_cxx_symbols "${kade_cxx_symbols}")
  set(KADE_CXX_EXPORTS ${CMAKE_BINARY_DIR}/cxx_library.dynamic-list)
  file(CONFIGURE OUTPUT ${KADE_CXX_EXPORTS} CONTENT "{\n${kade_cxx_symbols}};\n" @ONLY)
  # All of it but what would bring libm (cmake/cxx_library_without_libm.sh).
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libm.so.6
                  OUTPUT_VARIABLE kade_libm OUTPUT_STRIP_TRAILING_WHITESPACE)
  set(kade_carried ${CMAKE_BINARY_DIR}/libstdc++-carried.a)
  execute_process(COMMAND sh ${CMAKE_SOURCE_DIR}/cmake/cxx_library_without_libm.sh ${KADE_NM} ${CMAKE_AR}
                          ${KADE_STATIC_CXX_LIBRARY} ${kade_libm} ${kade_carried}.new
                  OUTPUT_VARIABLE kade_left_out RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "cannot make ${kade_carried} from ${KADE_STATIC_CXX_LIBRARY}")
  endif()
  # Kept when the same, so that configuring again does not link kade again.
  file(COPY_FILE ${kade_carried}.new ${kade_carried} ONLY_IF_DIFFERENT)
  file(REMOVE ${kade_carried}.new)
  message(STATUS "kade carries libstdc++ but:${kade_left_out}")
  set(KADE_STATIC_CXX_LIBRARY ${kade_carried})
endif()

# kade_carries_cxx_library(<program>): the program links the whole static
# libstdc++ (but for what would bring libm) and exports the shared one's
# symbols.
function(kade_carries_cxx_library program)
  if(KADE_CXX_LIBRARY_IN_KADE)
    target_link_options(${program} PRIVATE -static-libstdc++ -Wl,--dynamic-list=${KADE_CXX_EXPORTS})
    target_link_libraries(${program} PRIVATE "-Wl,--whole-archive ${KADE_STATIC_CXX_LIBRARY} -Wl,--no-whole-archive")
    set_property(TARGET ${program} APPEND PROPERTY LINK_DEPENDS ${KADE_STATIC_CXX_LIBRARY} ${KADE_CXX_EXPORTS})
  endif()
endfunction()

# kade_takes_cxx_library(<library>): the library is linked without the
# shared libstdc++ (its C++ symbols stay undefined, for the program that
# loads it to give).
function(kade_takes_cxx_library library)
  if(KADE_CXX_LIBRARY_IN_KADE)
    target_link_options(${library} PRIVATE -nodefaultlibs)
    target_link_libraries(${library} PRIVATE m c gcc_s gcc)
  endif()
endfunction()
