# Emscripten's own GL/glew.h stands in for GLEW: WebGL's functions are linked directly.
if(NOT TARGET GLEW::GLEW)
  add_library(GLEW::GLEW INTERFACE IMPORTED GLOBAL)
endif()
set(GLEW_FOUND TRUE)
