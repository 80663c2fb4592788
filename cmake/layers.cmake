# The layers of src/ and what each may use. Every layer is one folder below
# src/ and one target. A layer's target sees the headers of its own folder and
# of the layers it uses, and nothing else: a layer's headers are found through
# a folder of the build that holds a single link, named like the layer's
# folder, to it (build/layers/config/config -> src/config), so an include of
# a layer that is not used finds no file and fails the build.
#
# Read by the main build and by the layer rules test (tests/layers), so that
# both hold the same rules. Needs KADE_SOURCE_DIR.

set(KADE_LAYERS
  platform abi
  run config sysfiles startup dialogs entry readers
  frontends/common frontends/script frontends/tui frontends/desktop
  host)

# The module, from the bottom up: run is shared by every layer above it,
# config knows only the platform, dialogs and entry sit over startup,
# sysfiles and config. abi is the interface between the module and kade
# (one header, no code), below both.
set(KADE_LAYER_USES_platform "")
set(KADE_LAYER_USES_abi platform)
set(KADE_LAYER_USES_run abi platform)
set(KADE_LAYER_USES_config platform)
set(KADE_LAYER_USES_sysfiles run abi platform)
set(KADE_LAYER_USES_startup sysfiles config run abi platform)
set(KADE_LAYER_USES_dialogs startup sysfiles config run abi platform)
set(KADE_LAYER_USES_entry dialogs startup sysfiles config run abi platform)
# The module's readers for kade's `show` and `apply`, a library of their own
# beside the module (src/readers/settings_reader.h).
set(KADE_LAYER_USES_readers sysfiles config run abi platform)
# Front ends know the platform's window system and their common contract;
# kade knows the front ends and the module's interface, never the module (it
# loads it at run time).
set(KADE_LAYER_USES_frontends/common platform)
set(KADE_LAYER_USES_frontends/script frontends/common platform)
set(KADE_LAYER_USES_frontends/tui frontends/common platform)
set(KADE_LAYER_USES_frontends/desktop frontends/common platform)
set(KADE_LAYER_USES_host frontends/script frontends/common abi platform)

# kade_layer_include_dir(<layer> <var>): the folder through which the
# headers of <layer> are included, made on first use.
function(kade_layer_include_dir layer var)
  string(REPLACE "/" "_" key ${layer})
  set(root ${CMAKE_BINARY_DIR}/layers/${key})
  get_filename_component(parent ${root}/${layer} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  file(CREATE_LINK ${KADE_SOURCE_DIR}/src/${layer} ${root}/${layer} SYMBOLIC)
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
