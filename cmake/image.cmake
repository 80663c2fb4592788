# Disk images as machines (tests/image/): each group is one ctest entry, so
# that their appliance launches run side by side; label `image`. The
# appliance runs under TCG here (KVM is present, but the appliance hangs at
# boot under it): about 20 s a launch. A group waits for one of a few
# places for appliances on the machine (appliance_place.sh), so the time
# limit allows for the wait.
foreach(group typical resources session frontends apply refused missing nofs damaged lost kill-fsync1 kill-renameat1
              kill-renameat3)
  add_test(NAME image_${group} COMMAND sh ${CMAKE_SOURCE_DIR}/tests/image/appliance_place.sh
                                       sh ${CMAKE_SOURCE_DIR}/tests/image/image_test.sh
                                       ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR} ${group})
  set_tests_properties(image_${group} PROPERTIES LABELS image TIMEOUT 600)
endforeach()
# The fleet over 5 disk images beside 5 machine folders (tests/fleet/).
find_program(KADE_IMAGE_PLAYBOOK ansible-playbook)
if(KADE_IMAGE_PLAYBOOK)
  add_test(NAME image_fleet COMMAND sh ${CMAKE_SOURCE_DIR}/tests/image/appliance_place.sh
                                    /usr/bin/python3 ${CMAKE_SOURCE_DIR}/tests/fleet/image_fleet_test.py
                                    ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR})
  set_tests_properties(image_fleet PROPERTIES LABELS "image;fleet" TIMEOUT 600)
endif()
