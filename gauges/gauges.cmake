# The gauge modules of the set, one folder a group, written once for both
# targets: each group's gauges.cmake holds one add_gauge() entry a module file.
# They are included, not added as subdirectories: every module links from the
# build's top folder, and the linker derives each DLL's image base from the
# output path it is given, so the .gau bytes do not depend on the folders.
include(${CMAKE_CURRENT_LIST_DIR}/panel_helpers/gauges.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/gear_brake/gauges.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/thrust/gauges.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/readouts/gauges.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/annunciator/gauges.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/flaps_trim/gauges.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/engine/gauges.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/overhead/gauges.cmake)
