# Build speed: ccache when installed, and precompiled Qt headers for every target.
find_program(TESSEL_CCACHE ccache)
if(TESSEL_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  # Precompiled headers need these sloppiness settings to be cached; the base dir lets several
  # checkouts beside each other share one cache.
  set(CMAKE_CXX_COMPILER_LAUNCHER
      ${CMAKE_COMMAND} -E env CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
      CCACHE_NOHASHDIR=1 CCACHE_BASEDIR=${PROJECT_SOURCE_DIR}/.. ${TESSEL_CCACHE})
  add_compile_options(-fpch-preprocess)
endif()

# `tessel_precompile(target core|gui|test)` gives a target the precompiled header of its floor.
option(TESSEL_NO_PCH "Build without precompiled headers" OFF)
function(tessel_precompile target kind)
  if(TESSEL_NO_PCH)
    return()
  endif()
  if(kind STREQUAL "core")
    set(_header ${PROJECT_SOURCE_DIR}/cmake/pch/CorePch.h)
  elseif(kind STREQUAL "gui")
    set(_header ${PROJECT_SOURCE_DIR}/cmake/pch/GuiPch.h)
  else()
    set(_header ${PROJECT_SOURCE_DIR}/cmake/pch/TestPch.h)
  endif()
  target_precompile_headers(${target} PRIVATE ${_header})
endfunction()
