# Imported targets for the libraries built by scripts/web/deps, under SCHOOL_WEB_DEPS. The Find
# modules and package files beside this one stand in for the desktop's, so the game's own CMake
# files are the same for both builds.
include_guard(GLOBAL)
if(NOT IS_DIRECTORY "${SCHOOL_WEB_DEPS}/lib")
  message(FATAL_ERROR "SCHOOL_WEB_DEPS (\"${SCHOOL_WEB_DEPS}\") holds no libraries: run scripts/web.sh")
endif()

# school_web_library(target archives... [INCLUDES dirs...] [OPTIONS link options...])
function(school_web_library target)
  cmake_parse_arguments(arg "" "" "INCLUDES;OPTIONS" ${ARGN})
  if(TARGET ${target})
    return()
  endif()
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  set(archives "")
  foreach(a ${arg_UNPARSED_ARGUMENTS})
    list(APPEND archives ${SCHOOL_WEB_DEPS}/lib/lib${a}.a)
  endforeach()
  set(includes "")
  foreach(i ${arg_INCLUDES})
    list(APPEND includes ${SCHOOL_WEB_DEPS}/include/${i})
  endforeach()
  set_target_properties(${target} PROPERTIES INTERFACE_LINK_LIBRARIES "${archives}"
                                             INTERFACE_INCLUDE_DIRECTORIES "${includes}"
                                             INTERFACE_LINK_OPTIONS "${arg_OPTIONS}")
endfunction()
