include(${CMAKE_CURRENT_LIST_DIR}/web_deps.cmake)
# Header only: Debian's copy, seen through a folder that holds nothing else of the host's.
if(NOT TARGET nlohmann_json::nlohmann_json)
  add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)
  set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES ${SCHOOL_WEB_DEPS}/include/json)
endif()
set(nlohmann_json_FOUND TRUE)
