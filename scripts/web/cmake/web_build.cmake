# The browser build (emscripten): what differs from the desktop's compile and link flags.
include(${CMAKE_CURRENT_LIST_DIR}/web_deps.cmake)

# Routines transfer control symmetrically between coroutines: WebAssembly tail calls keep the
# stack flat. The compatibility headers fill the C++20 gaps of emscripten's libc++.
add_compile_options(-mtail-call -Wno-unknown-warning-option -Wno-deprecated-experimental-coroutine)
include_directories(BEFORE SYSTEM ${CMAKE_CURRENT_LIST_DIR}/../compat)
include_directories(SYSTEM ${SCHOOL_WEB_DEPS}/include)
add_link_options(-mtail-call -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864)

# The page: our shell, the fonts and data preloaded at the paths the desktop build reads, the
# player's storage on IndexedDB (web_page.js), and the same binary runnable by node for the
# headless scenarios.
function(school_web_page target)
  set(web ${PROJECT_SOURCE_DIR}/scripts/web)
  set(font /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf)
  set_target_properties(${target} PROPERTIES SUFFIX ".html")
  target_link_options(${target} PRIVATE
    --shell-file ${web}/shell.html --pre-js ${web}/web_page.js -lidbfs.js
    "SHELL:--preload-file ${font}@${font}"
    "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/data@/data"
    "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/scenarios@/scenarios"
    --js-library ${web}/library_sdl_audio.js
    -sENVIRONMENT=web,node -sFORCE_FILESYSTEM=1 -sMINIFY_HTML=0
    "-sEXPORTED_RUNTIME_METHODS=[FS,callMain]")
  file(GLOB_RECURSE packed CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/data/*
       ${PROJECT_SOURCE_DIR}/scenarios/*)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS
               ${web}/shell.html ${web}/web_page.js ${web}/library_sdl_audio.js ${packed})
endfunction()
