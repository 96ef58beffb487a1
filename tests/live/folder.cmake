# These tests bind the sonar streams' fixed UDP ports (50880..50886): one test at a time.
set(MAREVO_TEST_RESOURCE_LOCK marevo_enet_ports)
# The end-to-end tests replay the shipped demo and check it against the synthetic lake.
target_link_libraries(${target} PRIVATE synthetic_survey)
target_compile_definitions(${target} PRIVATE MAREVO_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
