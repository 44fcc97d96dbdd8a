include(${CMAKE_CURRENT_LIST_DIR}/web_deps.cmake)
# Linked by path: -lSDL2 would make emscripten fetch its own SDL port.
school_web_library(SDL2::SDL2 SDL2 INCLUDES SDL2)
set(SDL2_FOUND TRUE)
