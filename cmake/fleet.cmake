# Fleets. The Debian packages (`make package`, or `cpack -G DEB` in the build
# folder), lintian clean:
#   kade_VERSION_ARCH.deb, without Qt or X:
#     /usr/bin/kade
#     /usr/lib/TRIPLET/kade/   the configuration module, the platform library,
#                              the history and the terminal front end
#     /usr/share/kade/         the resource module and help library in their
#                              installed form, which `kade resources install`
#                              copies into machines; examples/ the sample
#                              machine and the typical run's script
#     /usr/share/ansible/collections/ansible_collections/kade/fleet/   the Ansible modules (collection kade.fleet)
#                              and what they share, where Ansible looks for
#                              them without further set-up
#     /usr/share/man/man1/kade.1.gz, /usr/share/bash-completion/completions/kade
#     /usr/share/doc/kade/     the READMEs, copyright, changelog
#   kade-desktop_VERSION_ARCH.deb: the desktop front end (Qt), depending on kade.
#   kade-image_VERSION_ARCH.deb: disk images as machines (libguestfs, qemu and
#     a kernel for its appliance), depending on kade.
# The installed kade finds its libraries through its RUNPATH and its resources
# beside its own folder (src/host/configure/install_layout.h); nothing points
# into the build tree.
include(GNUInstallDirs)

set(KADE_VERSION ${PROJECT_VERSION})
set(KADE_PACKAGE_LIBDIR lib/${CMAKE_LIBRARY_ARCHITECTURE}/kade)
set(KADE_PACKAGE_DATADIR share/kade)
set(KADE_PACKAGE_MAINTAINER "kade developers <kade-developers@lists.kade.example.org>" CACHE STRING
    "the Maintainer of the Debian packages")

# The libraries kade loads or links, whichever this build has; the desktop
# front end goes into a package of its own, so that a host without a display
# installs no Qt.
set(kade_package_libraries "")
foreach(library kadeplatform FENUVORN FENUREAD kade_json kade_terminal)
  if(TARGET ${library})
    list(APPEND kade_package_libraries ${library})
  endif()
endforeach()

if(TARGET kade)
  set_target_properties(kade PROPERTIES INSTALL_RPATH "$ORIGIN/../${KADE_PACKAGE_LIBDIR}")
  install(TARGETS kade RUNTIME DESTINATION bin COMPONENT kade)
endif()
set_target_properties(${kade_package_libraries} PROPERTIES INSTALL_RPATH "$ORIGIN")
install(TARGETS ${kade_package_libraries}
  LIBRARY DESTINATION ${KADE_PACKAGE_LIBDIR} COMPONENT kade
  RUNTIME DESTINATION ${KADE_PACKAGE_LIBDIR} COMPONENT kade)
set(kade_package_components kade)
if(TARGET kade_desktop)
  set_target_properties(kade_desktop PROPERTIES INSTALL_RPATH "$ORIGIN")
  install(TARGETS kade_desktop LIBRARY DESTINATION ${KADE_PACKAGE_LIBDIR} COMPONENT desktop)
  list(APPEND kade_package_components desktop)
endif()
if(TARGET kade_image)
  install(TARGETS kade_image LIBRARY DESTINATION ${KADE_PACKAGE_LIBDIR} COMPONENT image)
  list(APPEND kade_package_components image)
endif()

# The resource module and help library, and their readable forms where the
# build makes them.
if(TARGET kade_resources)
  foreach(resource FENUMRES.DLL KADEHELP.HLP FENUMRES.TOML KADEHELP.TOML)
    install(FILES ${CMAKE_BINARY_DIR}/share/${resource} DESTINATION ${KADE_PACKAGE_DATADIR}
            COMPONENT kade OPTIONAL)
  endforeach()
endif()
# What `man kade`'s first example needs: the sample machine and the script of
# the typical run.
# Its programs (the object tool it starts) stay executable.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/machines/sample DESTINATION ${KADE_PACKAGE_DATADIR}/examples COMPONENT kade
        USE_SOURCE_PERMISSIONS)
install(FILES ${CMAKE_SOURCE_DIR}/scripts/typical-run.script DESTINATION ${KADE_PACKAGE_DATADIR}/examples
        COMPONENT kade)

# The Ansible collection kade.fleet (ansible/ holds it: galaxy.yml, its
# modules, module_utils and doc_fragments): built with ansible-galaxy into
# build/ansible/kade-fleet-VERSION.tar.gz (target ansible_collection, which
# `make package` builds), and installed from that file by ansible-galaxy into
# /usr/share/ansible/collections, where Ansible finds collections without
# settings. Both run offline: the collection depends on nothing.
find_program(KADE_ANSIBLE_GALAXY ansible-galaxy)
if(KADE_ANSIBLE_GALAXY)
  set(KADE_COLLECTION ${CMAKE_BINARY_DIR}/ansible/kade-fleet-${KADE_VERSION}.tar.gz)
  file(GLOB_RECURSE kade_collection_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/ansible/*)
  add_custom_command(OUTPUT ${KADE_COLLECTION}
                     COMMAND ${KADE_ANSIBLE_GALAXY} collection build ${CMAKE_SOURCE_DIR}/ansible
                             --output-path ${CMAKE_BINARY_DIR}/ansible --force
                     DEPENDS ${kade_collection_files}
                     COMMENT "ansible-galaxy collection build: kade.fleet")
  add_custom_target(ansible_collection DEPENDS ${KADE_COLLECTION})
  install(CODE "
    execute_process(COMMAND ${KADE_ANSIBLE_GALAXY} collection build ${CMAKE_SOURCE_DIR}/ansible
                            --output-path ${CMAKE_BINARY_DIR}/ansible --force
                    OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
    execute_process(COMMAND ${KADE_ANSIBLE_GALAXY} collection install ${KADE_COLLECTION} --force
                            -p \$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/share/ansible/collections
                    OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
  " COMPONENT kade)
  install(FILES ${CMAKE_SOURCE_DIR}/cmake/debian/kade.lintian-overrides DESTINATION share/lintian/overrides
          RENAME kade COMPONENT kade)
else()
  message(WARNING "ansible-galaxy (ansible-core) not found: the package holds no Ansible collection")
endif()

# The man page and the bash completion, made from kade's --help
# (src/host/CMakeLists.txt).
install(FILES ${CMAKE_BINARY_DIR}/share/kade.1.gz DESTINATION share/man/man1 COMPONENT kade)
install(FILES ${CMAKE_BINARY_DIR}/share/kade.bash-completion DESTINATION share/bash-completion/completions
        RENAME kade COMPONENT kade)

# Each package's documentation folder: copyright, the changelog as Debian
# reads it (gzip -9n, so that the package is the same at every build).
set(KADE_PACKAGE_CHANGELOG ${CMAKE_BINARY_DIR}/share/changelog.gz)
add_custom_command(OUTPUT ${KADE_PACKAGE_CHANGELOG}
                   COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/share
                   COMMAND gzip -9n -c ${CMAKE_SOURCE_DIR}/cmake/debian/changelog > ${KADE_PACKAGE_CHANGELOG}
                   DEPENDS ${CMAKE_SOURCE_DIR}/cmake/debian/changelog)
add_custom_target(kade_package_changelog ALL DEPENDS ${KADE_PACKAGE_CHANGELOG})
foreach(component ${kade_package_components})
  if(component STREQUAL "kade")
    set(package kade)
  else()
    set(package kade-${component})
  endif()
  install(FILES ${CMAKE_SOURCE_DIR}/cmake/debian/copyright ${KADE_PACKAGE_CHANGELOG}
          DESTINATION share/doc/${package} COMPONENT ${component})
endforeach()
install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION share/doc/kade COMPONENT kade)
if(EXISTS ${CMAKE_SOURCE_DIR}/ansible/README.md)
  install(FILES ${CMAKE_SOURCE_DIR}/ansible/README.md DESTINATION share/doc/kade
          RENAME README.ansible.md COMPONENT kade)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL ${kade_package_components})
set(CPACK_PACKAGE_NAME kade)
set(CPACK_PACKAGE_VERSION ${KADE_VERSION})
set(CPACK_PACKAGE_VENDOR "kade")
set(CPACK_PACKAGE_CONTACT "${KADE_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${KADE_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION admin)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_KADE_PACKAGE_NAME kade)
set(CPACK_DEBIAN_DESKTOP_PACKAGE_NAME kade-desktop)
set(CPACK_DEBIAN_IMAGE_PACKAGE_NAME kade-image)
set(CPACK_COMPONENT_KADE_DESCRIPTION "socket layer configuration module and its host program kade
The configuration module of a LAN socket layer, its stand-in platform,
the terminal front end, the resource module and help library, and kade,
the host program that configures machine directories, alone or from
Ansible (modules kade_configure and kade_undo). No Qt or X: the desktop
front end is the package kade-desktop.")
set(CPACK_COMPONENT_DESKTOP_DESCRIPTION "desktop front end of kade
The dialogs of kade's configuration runs as windows on the desktop, on
Qt 6 Widgets. kade loads it when a run shows its dialogs where DISPLAY or
WAYLAND_DISPLAY is set, or with --frontend desktop.")
set(CPACK_COMPONENT_IMAGE_DESCRIPTION "disk images of virtual machines as kade's machines
kade configures a virtual machine's disk image (raw, qcow2, VDI, VMDK)
with FAT, HPFS or JFS partitions in place, through libguestfs: its
appliance, a small virtual machine, reads and writes the guest's file
systems, so that the host's kernel never mounts them.")
# kade loads libnettle.so.8 with dlopen when it first records or reads the
# history or prints a hash (src/host/history/nettle_library.cpp), so
# dpkg-shlibdeps does not see it.
set(CPACK_DEBIAN_KADE_PACKAGE_DEPENDS "libnettle8 (>= 3.8)")
set(CPACK_DEBIAN_DESKTOP_PACKAGE_DEPENDS "kade (= ${KADE_VERSION})")
# The appliance: qemu to run it, a kernel to boot it, JFS's tools in it.
set(CPACK_DEBIAN_IMAGE_PACKAGE_DEPENDS
    "kade (= ${KADE_VERSION}), libguestfs0, libguestfs-jfs, qemu-system-x86, linux-image-amd64 | linux-image-cloud-amd64")
set(CPACK_DEBIAN_KADE_PACKAGE_SUGGESTS "kade-desktop, kade-image, bash-completion")
# kade's own libraries are found by dpkg-shlibdeps in the staging folder
# (through their RUNPATH); they are no dependency of the package.
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
include(CPack)

# The package test: `make package`'s work, then the package installed with
# dpkg into a scratch root, run from there and removed (tests/package/).
add_test(NAME package_build COMMAND ${CMAKE_COMMAND} --build ${CMAKE_BINARY_DIR} --target package)
set_tests_properties(package_build PROPERTIES FIXTURES_SETUP kade_package LABELS package TIMEOUT 240
                     RESOURCE_LOCK kade_package_file)
add_test(NAME package_install
         COMMAND sh ${CMAKE_SOURCE_DIR}/tests/package/install_test.sh
                 ${CMAKE_BINARY_DIR} ${KADE_VERSION} ${CMAKE_SOURCE_DIR})
set_tests_properties(package_install PROPERTIES FIXTURES_REQUIRED kade_package LABELS package TIMEOUT 120
                     RESOURCE_LOCK kade_package_file)

# The fleet test: ansible-playbook with the module kade_configure against 20
# machine directories of this host (tests/fleet/). Its own label, `fleet`.
find_program(KADE_ANSIBLE_PLAYBOOK ansible-playbook)
# The start machines of the random sessions, written out for the fleet test
# of kade_settings.
add_executable(kade_start_machines ${CMAKE_SOURCE_DIR}/tests/fleet/start_machines_main.cpp
               ${CMAKE_SOURCE_DIR}/tests/support/temp_machine.cpp)
target_include_directories(kade_start_machines PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests)
target_link_libraries(kade_start_machines PRIVATE fuzz_sessions)
if(KADE_ANSIBLE_PLAYBOOK)
  add_test(NAME fleet_ansible
           COMMAND /usr/bin/python3 ${CMAKE_SOURCE_DIR}/tests/fleet/fleet_test.py
                   ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR})
  set_tests_properties(fleet_ansible PROPERTIES LABELS fleet TIMEOUT 180)
  add_test(NAME fleet_ansible_module
           COMMAND /usr/bin/python3 ${CMAKE_SOURCE_DIR}/tests/fleet/module_test.py
                   ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR})
  set_tests_properties(fleet_ansible_module PROPERTIES LABELS fleet TIMEOUT 60)
  # ansible-doc reads the modules as the collection kade.fleet (their shared
  # option texts are its doc fragments), found through a link in the build.
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/ansible-doc/ansible_collections/kade)
  file(CREATE_LINK ${CMAKE_SOURCE_DIR}/ansible ${CMAKE_BINARY_DIR}/ansible-doc/ansible_collections/kade/fleet SYMBOLIC)
  add_test(NAME fleet_ansible_doc
           COMMAND ansible-doc kade.fleet.kade_configure kade.fleet.kade_undo kade.fleet.kade_settings
                   kade.fleet.kade_info)
  set_tests_properties(fleet_ansible_doc PROPERTIES LABELS fleet
                       ENVIRONMENT "ANSIBLE_COLLECTIONS_PATH=${CMAKE_BINARY_DIR}/ansible-doc;ANSIBLE_HOME=${CMAKE_BINARY_DIR}/ansible-doc/home"
                       PASS_REGULAR_EXPRESSION "KADE_CONFIGURE.*machine.*steps.*RETURN VALUES.*KADE_UNDO.*entry.*force.*KADE_SETTINGS.*settings.*src.*KADE_INFO")
  # The declarative path: kade.fleet.kade_settings against 24 machines from
  # the random sessions' 8 start states (tests/fleet/settings_fleet_test.py).
  add_test(NAME fleet_settings
           COMMAND /usr/bin/python3 ${CMAKE_SOURCE_DIR}/tests/fleet/settings_fleet_test.py
                   ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR})
  set_tests_properties(fleet_settings PROPERTIES LABELS fleet TIMEOUT 180)
  # ansible-test sanity on the collection, offline, with Debian's tools
  # (tests/ansible/sanity.py says how).
  add_test(NAME ansible_sanity COMMAND /usr/bin/python3 ${CMAKE_SOURCE_DIR}/tests/ansible/sanity.py ${CMAKE_SOURCE_DIR})
  set_tests_properties(ansible_sanity PROPERTIES LABELS fleet TIMEOUT 180)
else()
  message(WARNING "ansible-playbook (ansible-core) not found: the fleet test is left out")
endif()
