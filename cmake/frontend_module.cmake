# A front end as kade loads it: a module made of the whole front-end library
# and the entry it is found by (see src/frontends/common/frontend_module.h).
# Only the entry is exported (frontend_module.map); the front end's code is
# compiled to bind inside the module.
function(kade_frontend_module module library layer entry_source)
  add_library(${module} MODULE ${entry_source})
  kade_layer_includes(${module} ${layer})
  target_link_libraries(${module} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${library}>")
  set_target_properties(${library} PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  set(map ${CMAKE_SOURCE_DIR}/src/frontends/common/frontend_module.map)
  set_target_properties(${module} PROPERTIES LINK_DEPENDS ${map})
  target_link_options(${module} PRIVATE -Wl,--version-script=${map})
endfunction()

# kade_frontend(<layer> <library> <module> <entry source> [PUBLIC libs...]
# [PRIVATE libs...]): a front end of the folder being read: its library
# (every .cpp of the folder but the entry), with the front ends' common part
# and the platform, recorded as the code of <layer>, and its module.
function(kade_frontend layer library module entry_source)
  cmake_parse_arguments(arg "" "" "PUBLIC;PRIVATE" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(REMOVE_ITEM sources ${entry_source})
  add_library(${library} STATIC ${sources})
  kade_layer_includes(${library} ${layer})
  target_link_libraries(${library} PUBLIC ${arg_PUBLIC} PRIVATE frontend_common $<LINK_ONLY:kadeplatform> ${arg_PRIVATE})
  kade_layer_code(${layer} ${library})
  kade_layer_external(${layer} ${arg_PUBLIC} ${arg_PRIVATE})
  kade_frontend_module(${module} ${library} ${layer} ${entry_source})
endfunction()

# A label (and a timeout, and any ENVIRONMENT given) for the end-to-end tests
# of a test target. gtest_discover_tests lists them in <target>_TESTS only at
# ctest time, so the properties go into a script that the root directory
# includes after its own test scripts: call it deferred to the root's end.
function(kade_label_discovered_tests target label)
  set(environment "")
  if(ARGN)
    set(environment " ENVIRONMENT ${ARGN}")
  endif()
  set(script ${CMAKE_BINARY_DIR}/${target}_labels.cmake)
  file(WRITE ${script}
    "if(DEFINED ${target}_TESTS)\n"
    "  set_tests_properties(\${${target}_TESTS} PROPERTIES LABELS ${label} TIMEOUT 120${environment})\n"
    "endif()\n")
  set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY TEST_INCLUDE_FILES ${script})
endfunction()
