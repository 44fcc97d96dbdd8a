# OpenGL ES 3.0 on WebGL 2, with the ES 3 entry points the desktop code calls.
if(NOT TARGET OpenGL::GL)
  add_library(OpenGL::GL INTERFACE IMPORTED GLOBAL)
  set_target_properties(OpenGL::GL PROPERTIES
    INTERFACE_LINK_OPTIONS "-sUSE_WEBGL2=1;-sFULL_ES3=1;-sMIN_WEBGL_VERSION=2;-sMAX_WEBGL_VERSION=2")
endif()
set(OPENGL_FOUND TRUE)
set(OpenGL_FOUND TRUE)
