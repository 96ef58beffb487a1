# The web requests and the Secret Service live in targets of their own (libcurl and libsecret
# stay out of the platform layer).
if(target STREQUAL "test_platform")
  target_link_libraries(${target} PRIVATE platform_http platform_secret)
  add_dependencies(${target} marevo_test_tls_module)
endif()
# The tests' local web server script (the web request tests start it); set for the whole
# target, so that those files join the others in unity batches.
target_compile_definitions(${target} PRIVATE
  MAREVO_HTTP_STUB="${PROJECT_SOURCE_DIR}/tests/support/http_stub.py"
  MAREVO_TLS_MODULE="$<TARGET_FILE:marevo_test_tls_module>")
