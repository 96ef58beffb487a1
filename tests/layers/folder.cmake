# The chart-card layer's frames over a chart folder written by the renderer's own writers: the
# static build of the renderer is linked ahead of the shared one, so the layer and the fixture
# use one copy of it. GL runs on Mesa's software rasteriser.
target_link_libraries(${target} PRIVATE scenovar_static)
target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests/scenovar)
# The folder's own scripts (the BSB chart writer of the cross-checks).
target_compile_definitions(${target} PRIVATE MAREVO_LAYERS_TEST_DIR="${CMAKE_CURRENT_LIST_DIR}")
# The tests' local web server script (the download and community tests start it); set for the
# whole target, so that those files join the others in unity batches.
target_compile_definitions(${target} PRIVATE
  MAREVO_HTTP_STUB="${PROJECT_SOURCE_DIR}/tests/support/http_stub.py")
