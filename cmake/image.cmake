# Disk images as machines (tests/image/): each group is one ctest entry, so
# that their appliance launches run side by side; label `image`. The
# appliance runs under TCG here (KVM is present, but the appliance hangs at
# boot under it): about 20 s a launch.
foreach(group typical session refused missing nofs damaged kill-fsync1 kill-renameat1 kill-renameat3)
  add_test(NAME image_${group} COMMAND sh ${CMAKE_SOURCE_DIR}/tests/image/image_test.sh
                                       ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR} ${group})
  set_tests_properties(image_${group} PROPERTIES LABELS image TIMEOUT 300)
endforeach()
