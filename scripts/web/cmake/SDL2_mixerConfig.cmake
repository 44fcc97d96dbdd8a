include(${CMAKE_CURRENT_LIST_DIR}/web_deps.cmake)
school_web_library(SDL2_mixer::SDL2_mixer SDL2_mixer INCLUDES SDL2)
set(SDL2_mixer_FOUND TRUE)
