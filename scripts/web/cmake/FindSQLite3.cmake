include(${CMAKE_CURRENT_LIST_DIR}/web_deps.cmake)
school_web_library(SQLite::SQLite3 sqlite3)
set(SQLite3_FOUND TRUE)
