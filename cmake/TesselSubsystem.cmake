# One static library per subsystem folder, sources collected from the folder, so adding a class
# means adding its two files. `tessel_subsystem(core store DEPS tessel_core_shell ...)`.
# A folder without sources yet makes no target; `tessel_layer` links the ones that exist.
function(tessel_subsystem layer name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE _sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/${name}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${name}/*.h)
  if(NOT _sources)
    return()
  endif()
  set(_target tessel_${layer}_${name})
  set(_deps "")
  foreach(_dep ${ARG_DEPS})
    if(TARGET ${_dep} OR NOT _dep MATCHES "^tessel_")
      list(APPEND _deps ${_dep})
    endif()
  endforeach()
  add_library(${_target} STATIC ${_sources})
  target_include_directories(${_target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${_target} PUBLIC ${_deps})
  set_target_properties(${_target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  set_property(GLOBAL APPEND PROPERTY TESSEL_${layer}_TARGETS ${_target})
endfunction()

# The interface library tessel_<layer> over every subsystem library of that layer.
function(tessel_layer layer)
  get_property(_targets GLOBAL PROPERTY TESSEL_${layer}_TARGETS)
  add_library(tessel_${layer} INTERFACE)
  target_link_libraries(tessel_${layer} INTERFACE ${_targets})
endfunction()
