# The map image's passes draw a lake of the synthetic survey.
target_link_libraries(${target} PRIVATE synthetic_survey)
# The chart-content round trip writes a card through the renderer's shared library and reads
# its tiles back in a separate process linking the renderer's static build.
if(NOT TARGET card_tile_probe)
  add_executable(card_tile_probe ${CMAKE_CURRENT_LIST_DIR}/card_tile_probe/card_tile_probe.cpp)
  target_link_libraries(card_tile_probe PRIVATE scenovar_static)
endif()
add_dependencies(${target} card_tile_probe)
target_compile_definitions(${target} PRIVATE CARD_TILE_PROBE="$<TARGET_FILE:card_tile_probe>"
  MAREVO_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
# The community test starts the tests' local web server (set for the whole target, so that the
# file joins the others in unity batches).
target_compile_definitions(${target} PRIVATE
  MAREVO_HTTP_STUB="${PROJECT_SOURCE_DIR}/tests/support/http_stub.py")
