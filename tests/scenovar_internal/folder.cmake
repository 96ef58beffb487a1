# Internal tests reach the library's own functions through its static build.
target_link_libraries(${target} PRIVATE scenovar_static)
# The small bitmap font set the text tests load (made by tools/scenovar/gen_bitmap_fonts.py).
target_compile_definitions(${target} PRIVATE
  SCENOVAR_TEST_FONTS="${CMAKE_CURRENT_LIST_DIR}/data/fonts")
# The shipped depth symbol list and the tool's entries (tools/symbol_list/).
target_link_libraries(${target} PRIVATE shipped_symbols)
target_compile_definitions(${target} PRIVATE MAREVO_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
