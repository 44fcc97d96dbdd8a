include(${CMAKE_CURRENT_LIST_DIR}/web_deps.cmake)
school_web_library(ZLIB::ZLIB z)
set(ZLIB_FOUND TRUE)
