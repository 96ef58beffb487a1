# The app tests write sonar channel files with the synthetic survey's byte writers.
target_link_libraries(${target} PRIVATE synthetic_survey)
