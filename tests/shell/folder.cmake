# The sonar-lab windows open channel files written ping by ping.
target_link_libraries(${target} PRIVATE synthetic_survey)
