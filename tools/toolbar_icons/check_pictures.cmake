# Draws the toolbar pictures into a fresh folder and compares them with the committed ones in
# resources/toolbar/: a drawing changed without running tools/make-toolbar-icons, or a picture
# left over or missing, fails.
set(out ${BUILD_DIR}/toolbar-pictures-check)
file(REMOVE_RECURSE ${out})
execute_process(COMMAND ${TOOL} ${out} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "make_toolbar_icons failed: ${rc}")
endif()
file(GLOB drawn RELATIVE ${out} ${out}/*.png)
file(GLOB committed RELATIVE ${COMMITTED} ${COMMITTED}/*.png)
list(SORT drawn)
list(SORT committed)
if(NOT drawn STREQUAL committed)
  message(FATAL_ERROR "resources/toolbar/ holds other pictures than the tool draws; run tools/make-toolbar-icons")
endif()
foreach(name IN LISTS drawn)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${out}/${name} ${COMMITTED}/${name}
    RESULT_VARIABLE differs)
  if(differs)
    message(FATAL_ERROR "resources/toolbar/${name} is not what the tool draws; run tools/make-toolbar-icons")
  endif()
endforeach()
file(REMOVE_RECURSE ${out})
