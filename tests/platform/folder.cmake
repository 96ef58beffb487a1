# The web requests and the Secret Service live in targets of their own (libcurl and libsecret
# stay out of the platform layer).
if(target STREQUAL "test_platform")
  target_link_libraries(${target} PRIVATE platform_http platform_secret)
endif()
# The tests' local web server script (the test files that start it).
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/http_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/http_post_test.cpp PROPERTIES COMPILE_DEFINITIONS
  "MAREVO_HTTP_STUB=\"${PROJECT_SOURCE_DIR}/tests/support/http_stub.py\"")
