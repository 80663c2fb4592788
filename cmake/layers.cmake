# The layers of src/ and what each may use. Every layer is a folder below
# src/ and holds the code of one or more targets. A layer's targets see the
# headers of its own folder and of the layers it uses, and nothing else: a
# layer's headers are found through a folder of the build that holds a single
# link, named like the layer's folder, to it (build/layers/config/config ->
# src/config), so an include of a layer that is not used finds no file and
# fails the build. Three checks hold the rules where include folders cannot:
# the include scan test (no "..", no path that is not from src/), and each
# layer linked alone with -z defs (kade_layer_alone_links).
#
# Read by the main build and by the layer rules tests (tests/layers), so that
# all of them hold the same rules. Needs KADE_SOURCE_DIR.

set(KADE_LAYERS
  platform platform/kernel platform/nls platform/pm abi
  run config sysfiles startup dialogs entry readers
  frontends/common frontends/script frontends/tui frontends/desktop
  host)

# The platform: the root's own headers (os2def.h, the legacy types), the
# kernel over them, the national-language services over the kernel, the
# window system over both.
set(KADE_PLATFORM platform/pm platform/nls platform/kernel platform)
set(KADE_LAYER_USES_platform "")
set(KADE_LAYER_USES_platform/kernel platform)
set(KADE_LAYER_USES_platform/nls platform/kernel platform)
set(KADE_LAYER_USES_platform/pm platform/nls platform/kernel platform)
# The module, from the bottom up: run is shared by every layer above it,
# config knows only the kernel and the national-language services, dialogs
# and entry sit over startup, sysfiles and config. abi is the interface
# between the module and kade (one header, no code), below both.
set(KADE_LAYER_USES_abi platform)
set(KADE_LAYER_USES_run abi ${KADE_PLATFORM})
set(KADE_LAYER_USES_config platform/nls platform/kernel platform)
set(KADE_LAYER_USES_sysfiles run abi ${KADE_PLATFORM})
set(KADE_LAYER_USES_startup sysfiles config run abi ${KADE_PLATFORM})
set(KADE_LAYER_USES_dialogs startup sysfiles config run abi ${KADE_PLATFORM})
set(KADE_LAYER_USES_entry dialogs startup sysfiles config run abi ${KADE_PLATFORM})
# The module's readers for kade's `show` and `apply`, a library of their own
# beside the module (src/readers/settings_reader.h).
set(KADE_LAYER_USES_readers sysfiles config run abi ${KADE_PLATFORM})
# Front ends know the platform's window system and their common contract;
# kade knows the front ends and the module's interface, never the module (it
# loads it at run time).
set(KADE_LAYER_USES_frontends/common ${KADE_PLATFORM})
set(KADE_LAYER_USES_frontends/script frontends/common ${KADE_PLATFORM})
set(KADE_LAYER_USES_frontends/tui frontends/common ${KADE_PLATFORM})
set(KADE_LAYER_USES_frontends/desktop frontends/common ${KADE_PLATFORM})
set(KADE_LAYER_USES_host frontends/script frontends/common abi ${KADE_PLATFORM})

# kade_layer_include_dir(<layer> <var>): the folder through which the
# headers of <layer> are included, made on first use. A layer with layers
# below it (platform) shows only its own files there, one link each.
function(kade_layer_include_dir layer var)
  string(REPLACE "/" "_" key ${layer})
  set(has_sublayers FALSE)
  foreach(other ${KADE_LAYERS})
    string(FIND "${other}" "${layer}/" at)
    if(at EQUAL 0)
      set(has_sublayers TRUE)
    endif()
  endforeach()
  if(has_sublayers)
    set(root ${CMAKE_BINARY_DIR}/layers/${key}_files)
    file(MAKE_DIRECTORY ${root}/${layer})
    file(GLOB entries CONFIGURE_DEPENDS LIST_DIRECTORIES true RELATIVE ${KADE_SOURCE_DIR}/src/${layer}
         ${KADE_SOURCE_DIR}/src/${layer}/*)
    foreach(entry ${entries})
      if(NOT "${layer}/${entry}" IN_LIST KADE_LAYERS)
        file(CREATE_LINK ${KADE_SOURCE_DIR}/src/${layer}/${entry} ${root}/${layer}/${entry} SYMBOLIC)
      endif()
    endforeach()
  else()
    set(root ${CMAKE_BINARY_DIR}/layers/${key})
    get_filename_component(parent ${root}/${layer} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${KADE_SOURCE_DIR}/src/${layer} ${root}/${layer} SYMBOLIC)
  endif()
  set(${var} ${root} PARENT_SCOPE)
endfunction()

# kade_layer_includes(<target> <layer>): <target> holds code of <layer>: it
# publishes the layer's headers and sees those of the layers it uses.
function(kade_layer_includes target layer)
  if(NOT layer IN_LIST KADE_LAYERS)
    message(FATAL_ERROR "kade_layer_includes: ${layer} is not a layer of src/")
  endif()
  kade_layer_include_dir(${layer} own)
  target_include_directories(${target} PUBLIC ${own})
  foreach(used ${KADE_LAYER_USES_${layer}})
    kade_layer_include_dir(${used} dir)
    target_include_directories(${target} PRIVATE ${dir})
  endforeach()
endfunction()

# kade_whole_folder_include_dir(<folder> <var>): an include folder through
# which all of src/<folder> is seen, sublayers and all: for code that is not
# a layer (tests, benchmarks, tools).
function(kade_whole_folder_include_dir folder var)
  string(REPLACE "/" "_" key ${folder})
  set(root ${CMAKE_BINARY_DIR}/layers/whole_${key})
  get_filename_component(parent ${root}/${folder} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  file(CREATE_LINK ${KADE_SOURCE_DIR}/src/${folder} ${root}/${folder} SYMBOLIC)
  set(${var} ${root} PARENT_SCOPE)
endfunction()

# kade_layer_code(<layer> <target>): <target> (an object or static library)
# holds code of <layer>; kade_layer_external(<layer> <libraries>...): the
# libraries outside src/ that the layer's code calls. Both are read by
# kade_layer_alone_links.
function(kade_layer_code layer target)
  string(REPLACE "/" "_" key ${layer})
  set_property(GLOBAL APPEND PROPERTY KADE_LAYER_CODE_${key} ${target})
endfunction()
function(kade_layer_external layer)
  string(REPLACE "/" "_" key ${layer})
  set_property(GLOBAL APPEND PROPERTY KADE_LAYER_EXTERNAL_${key} ${ARGN})
endfunction()

# kade_layer_alone_links(): every layer that has code is also linked alone,
# as a shared library of its own objects and those of the layers it uses,
# with -z defs: a call into a layer it does not use has no definition there
# and fails the link, although the module's layers end up in one library.
# Also writes build/layers/alone/<layer>.cmake, the objects and libraries of
# each link, for the layer rules test. Call it once every layer is defined.
function(kade_layer_alone_links)
  foreach(layer ${KADE_LAYERS})
    string(REPLACE "/" "_" key ${layer})
    get_property(own GLOBAL PROPERTY KADE_LAYER_CODE_${key})
    if(NOT own)
      continue()
    endif()
    set(objects "")
    set(libraries "")
    foreach(part ${layer} ${KADE_LAYER_USES_${layer}})
      string(REPLACE "/" "_" part_key ${part})
      get_property(code GLOBAL PROPERTY KADE_LAYER_CODE_${part_key})
      get_property(external GLOBAL PROPERTY KADE_LAYER_EXTERNAL_${part_key})
      foreach(target ${code})
        list(APPEND objects $<TARGET_OBJECTS:${target}>)
      endforeach()
      list(APPEND libraries ${external})
    endforeach()
    list(REMOVE_DUPLICATES libraries)
    add_library(layer_alone_${key} SHARED ${objects})
    target_link_libraries(layer_alone_${key} PRIVATE ${libraries})
    target_link_options(layer_alone_${key} PRIVATE -Wl,-z,defs)
    set_target_properties(layer_alone_${key} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/layers/alone)
    # The libraries as a linker is given them: files, or -pthread.
    set(linker_inputs "")
    foreach(library ${libraries})
      if(library STREQUAL "Threads::Threads")
        list(APPEND linker_inputs -pthread)
      elseif(TARGET ${library})
        get_target_property(type ${library} TYPE)
        if(NOT type STREQUAL "INTERFACE_LIBRARY")
          list(APPEND linker_inputs $<TARGET_LINKER_FILE:${library}>)
        endif()
      else()
        list(APPEND linker_inputs ${library})
      endif()
    endforeach()
    file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/layers/alone/${key}.cmake
         CONTENT "set(KADE_ALONE_OBJECTS \"${objects}\")\nset(KADE_ALONE_LIBRARIES \"${linker_inputs}\")\n")
  endforeach()
endfunction()

# kade_layer_rules_text(<var>): the rules as one line, for the include scan
# test: "LAYER=USED,USED;LAYER=...".
function(kade_layer_rules_text var)
  set(rules "")
  foreach(layer ${KADE_LAYERS})
    string(REPLACE ";" "," used "${KADE_LAYER_USES_${layer}}")
    list(APPEND rules "${layer}=${used}")
  endforeach()
  set(${var} "${rules}" PARENT_SCOPE)
endfunction()
