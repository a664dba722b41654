# The layers, checked when the build is configured: each folder may include only the folders
# listed for it (its own included), so a wrong dependency fails at configure time with the file,
# the line and the rule, before anything compiles. The targets' links say the same thing a second
# way: `show` links only `screen`, `host_common` neither SDL nor emscripten, and only `host_sdl`
# and the desktop executable link SDL2. tests/, bench/ and fuzz/ may include everything.
set(DRELVANOMIRA_LAYERS
  "screen:"
  "show:screen"
  "host/common:screen"
  "host/sound:screen"
  "host/headless:screen,host/common,host/sound"
  "host/sdl:screen,host/common,host/sound"
  "host/web:screen,host/common,host/sound"
  "icon:screen,show"
  "app:screen,show,host/common,host/sound,host/headless,host/sdl,host/web,icon"
)
set(_layer_names "")
foreach(rule IN LISTS DRELVANOMIRA_LAYERS)
  string(REPLACE ":" ";" parts "${rule}")
  list(GET parts 0 folder)
  list(APPEND _layer_names "${folder}")
endforeach()

# The folder of the tree an include names ("host/sdl/x.hpp" -> "host/sdl"), or "" outside it.
function(_drelvanomira_layer_of include out)
  set(found "")
  foreach(name IN LISTS _layer_names ITEMS tests bench fuzz)
    string(LENGTH "${name}/" n)
    string(SUBSTRING "${include}" 0 ${n} head)
    if(head STREQUAL "${name}/")
      set(found "${name}")
    endif()
  endforeach()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

set(_layer_faults "")
foreach(rule IN LISTS DRELVANOMIRA_LAYERS)
  string(REPLACE ":" ";" parts "${rule}")
  list(GET parts 0 folder)
  list(LENGTH parts n)
  set(allowed "${folder}")
  if(n GREATER 1)
    list(GET parts 1 more)
    string(REPLACE "," ";" more "${more}")
    list(APPEND allowed ${more})
  endif()
  file(GLOB_RECURSE sources RELATIVE "${PROJECT_SOURCE_DIR}"
       "${PROJECT_SOURCE_DIR}/${folder}/*.cpp" "${PROJECT_SOURCE_DIR}/${folder}/*.hpp")
  foreach(source IN LISTS sources)
    file(STRINGS "${PROJECT_SOURCE_DIR}/${source}" lines REGEX "^#include \"")
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^#include \"([^\"]+)\".*" "\\1" include "${line}")
      _drelvanomira_layer_of("${include}" layer)
      if(layer STREQUAL "" OR layer IN_LIST allowed)
        continue()
      endif()
      string(REPLACE ";" ", " readable "${allowed}")
      string(APPEND _layer_faults
             "\n  ${source}: #include \"${include}\" (${folder}/ may include only ${readable})")
    endforeach()
  endforeach()
endforeach()
if(_layer_faults)
  message(FATAL_ERROR "Includes across the layers:${_layer_faults}")
endif()
