# Fails the build when a file includes a header of a layer above its own, or a Qt Widgets header
# where widgets are not allowed (see MarevoLayers.cmake). Run with -P; arguments:
#   ROOT         the source root
#   FILES        a file listing the sources to check, one path relative to ROOT a line
#   WIDGET_DIRS  include folders of Qt Widgets and the modules built on it, joined by "|"
#   STAMP        written when every file passed
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/MarevoLayers.cmake)

file(STRINGS "${FILES}" sources)
string(REPLACE "|" ";" WIDGET_DIRS "${WIDGET_DIRS}")
set(errors)
foreach(rel IN LISTS sources)
  marevo_layer_of("${rel}" layer)
  marevo_layer_uses(${layer} allowed)
  marevo_layer_has_widgets(${layer} widgets_ok)
  marevo_includes("${ROOT}/${rel}" quoted angled)
  foreach(inc IN LISTS quoted)
    if(NOT EXISTS "${ROOT}/${inc}")
      continue() # a header of a library or beside the file
    endif()
    marevo_layer_of("${inc}" used)
    if(NOT used IN_LIST allowed)
      list(APPEND errors "${rel} (${layer}) includes ${inc} (${used})")
    endif()
  endforeach()
  if(NOT widgets_ok)
    foreach(inc IN LISTS angled)
      foreach(dir IN LISTS WIDGET_DIRS)
        get_filename_component(module "${dir}" NAME)
        if(inc MATCHES "^${module}/" OR EXISTS "${dir}/${inc}")
          list(APPEND errors "${rel} (${layer}) includes the widget header <${inc}>")
          break()
        endif()
      endforeach()
    endforeach()
  endif()
endforeach()

if(errors)
  list(JOIN errors "\n  " text)
  message(FATAL_ERROR "Layer rule broken (see docs/ARCHITECTURE.md, Build):\n  ${text}")
endif()
file(WRITE "${STAMP}" "ok\n")
