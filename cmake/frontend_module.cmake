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
