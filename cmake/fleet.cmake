# Fleets. The Debian package of kade (`make package`, or `cpack -G DEB` in the build
# folder): kade_VERSION_ARCH.deb with
#   /usr/bin/kade
#   /usr/lib/kade/      the configuration module, the platform library and the
#                       front-end modules kade loads
#   /usr/share/kade/    the resource module and help library in their installed
#                       form, which `kade resources install` copies into machines
#   /usr/share/ansible/plugins/modules/, module_utils/   the Ansible module
#                       kade_configure and what it shares, where Ansible looks
#                       for them without further set-up
#   /usr/share/doc/kade/  the READMEs
# The installed kade finds its libraries through its RUNPATH and its resources
# beside its own folder (src/host/configure/install_layout.h); nothing points into the
# build tree.
include(GNUInstallDirs)

set(KADE_VERSION ${PROJECT_VERSION})
set(KADE_PACKAGE_LIBDIR lib/kade)
set(KADE_PACKAGE_DATADIR share/kade)

# The libraries kade loads or links, whichever this build has.
set(kade_package_libraries "")
foreach(library kadeplatform FENUVORN FENUREAD kade_terminal kade_desktop)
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

# The resource module and help library, and their readable forms where the
# build makes them.
if(TARGET kade_resources)
  foreach(resource FENUMRES.DLL KADEHELP.HLP FENUMRES.TOML KADEHELP.TOML)
    install(FILES ${CMAKE_BINARY_DIR}/share/${resource} DESTINATION ${KADE_PACKAGE_DATADIR}
            COMPONENT kade OPTIONAL)
  endforeach()
endif()

foreach(plugins modules module_utils)
  if(EXISTS ${CMAKE_SOURCE_DIR}/ansible/plugins/${plugins})
    install(DIRECTORY ${CMAKE_SOURCE_DIR}/ansible/plugins/${plugins}/
            DESTINATION share/ansible/plugins/${plugins} COMPONENT kade
            FILES_MATCHING PATTERN "*.py")
  endif()
endforeach()
install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION share/doc/kade COMPONENT kade)
if(EXISTS ${CMAKE_SOURCE_DIR}/ansible/README.md)
  install(FILES ${CMAKE_SOURCE_DIR}/ansible/README.md DESTINATION share/doc/kade
          RENAME README.ansible.md COMPONENT kade)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kade)
set(CPACK_PACKAGE_VERSION ${KADE_VERSION})
set(CPACK_PACKAGE_VENDOR "kade")
set(CPACK_PACKAGE_CONTACT "kade maintainers <kade@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "socket layer configuration module and its host program kade")
set(CPACK_PACKAGE_DESCRIPTION "The configuration module of a LAN socket layer, its stand-in platform, \
front ends, resource module and help library, and kade, the host program that \
configures machine directories, alone or from Ansible (module kade_configure).")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION admin)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# kade loads libnettle.so.8 with dlopen when it first records or reads the
# history or prints a hash (src/host/history/nettle_library.cpp), so
# dpkg-shlibdeps does not see it.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libnettle8 (>= 3.8)")
# CPack adds maintainer scripts that run ldconfig for libraries below
# /usr/lib; kade's are private (found through RUNPATH), so ldconfig finds
# nothing new there, but the scripts do no harm.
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
if(KADE_ANSIBLE_PLAYBOOK)
  add_test(NAME fleet_ansible
           COMMAND /usr/bin/python3 ${CMAKE_SOURCE_DIR}/tests/fleet/fleet_test.py
                   ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR})
  set_tests_properties(fleet_ansible PROPERTIES LABELS fleet TIMEOUT 180)
  add_test(NAME fleet_ansible_module
           COMMAND /usr/bin/python3 ${CMAKE_SOURCE_DIR}/tests/fleet/module_test.py
                   ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR})
  set_tests_properties(fleet_ansible_module PROPERTIES LABELS fleet TIMEOUT 60)
  add_test(NAME fleet_ansible_doc
           COMMAND ansible-doc -M ${CMAKE_SOURCE_DIR}/ansible/plugins/modules kade_configure kade_undo)
  set_tests_properties(fleet_ansible_doc PROPERTIES LABELS fleet
                       PASS_REGULAR_EXPRESSION "KADE_CONFIGURE.*machine.*steps.*RETURN VALUES.*KADE_UNDO.*entry.*force")
else()
  message(WARNING "ansible-playbook (ansible-core) not found: the fleet test is left out")
endif()
