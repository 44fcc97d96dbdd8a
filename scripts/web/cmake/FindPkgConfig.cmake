# The desktop build reads some libraries' flags from pkg-config; here the same names map to the
# libraries built for the browser.
include(${CMAKE_CURRENT_LIST_DIR}/web_deps.cmake)
set(PKG_CONFIG_FOUND TRUE)
set(PkgConfig_FOUND TRUE)

function(pkg_check_modules prefix)
  cmake_parse_arguments(arg "REQUIRED;QUIET;IMPORTED_TARGET;GLOBAL" "" "" ${ARGN})
  set(found TRUE)
  foreach(module ${arg_UNPARSED_ARGUMENTS})
    if(module STREQUAL "bullet")
      school_web_library(PkgConfig::${prefix} BulletDynamics BulletCollision LinearMath
                         INCLUDES bullet)
    elseif(module STREQUAL "imgui")
      school_web_library(PkgConfig::${prefix} imgui INCLUDES imgui imgui/backends)
      # Its OpenGL back end would pick ES 2 for emscripten.
      set_target_properties(PkgConfig::${prefix} PROPERTIES
                            INTERFACE_COMPILE_DEFINITIONS IMGUI_IMPL_OPENGL_ES3)
    else()
      set(found FALSE)
    endif()
  endforeach()
  if(NOT found AND arg_REQUIRED)
    message(FATAL_ERROR "pkg_check_modules: ${arg_UNPARSED_ARGUMENTS} is not built for the browser")
  endif()
  set(${prefix}_FOUND ${found} PARENT_SCOPE)
endfunction()
