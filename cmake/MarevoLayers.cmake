# The layers of the program and the rule that puts each file in one. A file's layer follows from
# its path alone, so a new file needs no build edit:
#   platform          platform/*, except the widget files below
#   platform_widgets  platform/qt_*, platform/*_widget.*
#   model             every other file of the program folders
#   view              view/* (not *_widget.*), */view_*.cpp and */view_*.h (the chart view's
#                     member topic files; app/view_document.* is the document attached to chart
#                     views), engine/map_job.cpp
#   shell             *_dialog.*, *_widget.*, qt_*, app/main_frame.*, app/kelvor_app.*,
#                     app/data_exchange.*, app/main.cpp
# A layer may use only the layers below it: platform < model < view < shell, and
# platform < platform_widgets < shell.

set(MAREVO_PROGRAM_FOLDERS app acquire engine render view export sonar waypoints layers)

# Sets `out` to the layer of `rel`, a path relative to the source root.
function(marevo_layer_of rel out)
  # Files outside the program folders (the renderer library, tools) take no program layer.
  string(REGEX MATCH "^[^/]+" top "${rel}")
  if(NOT top IN_LIST MAREVO_PROGRAM_FOLDERS AND NOT top STREQUAL "platform")
    set(${out} platform PARENT_SCOPE)
    return()
  endif()
  get_filename_component(name "${rel}" NAME)
  set(widgets FALSE)
  if(name MATCHES "^qt_" OR name MATCHES "_dialog\\.[^.]+$" OR name MATCHES "_widget\\.[^.]+$")
    set(widgets TRUE)
  endif()
  if(rel MATCHES "^platform/")
    if(widgets)
      set(${out} platform_widgets PARENT_SCOPE)
    else()
      set(${out} platform PARENT_SCOPE)
    endif()
  elseif(widgets OR rel MATCHES "^app/(main_frame|kelvor_app|data_exchange|main)\\.[^/]+$")
    set(${out} shell PARENT_SCOPE)
  elseif(rel MATCHES "^view/" OR name MATCHES "^view_.*\\.(cpp|h)$" OR rel STREQUAL "engine/map_job.cpp")
    set(${out} view PARENT_SCOPE)
  else()
    set(${out} model PARENT_SCOPE)
  endif()
endfunction()

# Sets `out` to the layers `layer` may use (itself included).
function(marevo_layer_uses layer out)
  if(layer STREQUAL "platform")
    set(${out} platform PARENT_SCOPE)
  elseif(layer STREQUAL "platform_widgets")
    set(${out} platform platform_widgets PARENT_SCOPE)
  elseif(layer STREQUAL "model")
    set(${out} platform model PARENT_SCOPE)
  elseif(layer STREQUAL "view")
    set(${out} platform model view PARENT_SCOPE)
  else()
    set(${out} platform platform_widgets model view shell PARENT_SCOPE)
  endif()
endfunction()

# Whether a layer may use Qt Widgets (and the modules built on it).
function(marevo_layer_has_widgets layer out)
  if(layer STREQUAL "platform_widgets" OR layer STREQUAL "shell")
    set(${out} TRUE PARENT_SCOPE)
  else()
    set(${out} FALSE PARENT_SCOPE)
  endif()
endfunction()

# The quoted and angled includes of a file.
function(marevo_includes file quoted angled)
  file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
  set(q)
  set(a)
  foreach(line IN LISTS lines)
    if(line MATCHES "#[ \t]*include[ \t]*\"([^\"]+)\"")
      list(APPEND q "${CMAKE_MATCH_1}")
    elseif(line MATCHES "#[ \t]*include[ \t]*<([^>]+)>")
      list(APPEND a "${CMAKE_MATCH_1}")
    endif()
  endforeach()
  set(${quoted} "${q}" PARENT_SCOPE)
  set(${angled} "${a}" PARENT_SCOPE)
endfunction()
