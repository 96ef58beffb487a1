# The inventory's check reads the program's sources and docs/ARCHITECTURE.md from the tree.
target_compile_definitions(${target} PRIVATE MAREVO_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
# The disturbance table writes sonar channels with the synthetic survey's byte writers.
target_link_libraries(${target} PRIVATE synthetic_survey)
