# The browser build, with Emscripten (emcmake cmake ...): the engine, the web platform and the page's program
# compiled to WebAssembly, no Qt, no threads, no Emscripten ports (nothing downloads at build time). The site
# lands in ${CB_WEB_SITE}: critterbet.js and critterbet.wasm beside the page's own files from web/. The game's
# content pack (game.data, game.data.js) is made by scripts/web, which packs the demo content built natively.
set(CB_WEB_SITE ${CMAKE_BINARY_DIR}/site CACHE PATH "Where the browser build puts the page")
set(CB_STB_INCLUDE /usr/include/stb CACHE PATH "stb_image.h and stb_image_write.h (Debian's libstb-dev)")
if(NOT EXISTS ${CB_STB_INCLUDE}/stb_image.h)
    message(FATAL_ERROR "stb_image.h is not in ${CB_STB_INCLUDE}: install libstb-dev")
endif()

# What Emscripten's C++ library lacks, before every source.
add_compile_options(-include ${CMAKE_SOURCE_DIR}/src/platform/web/charconv_compat.h)

cb_sources(CORE_SOURCES text platform)
add_library(cb_core STATIC ${CORE_SOURCES})
target_include_directories(cb_core PUBLIC ${CMAKE_SOURCE_DIR}/src)

cb_sources(ENGINE_SOURCES display objects script sound flow subgames puzzles kinds)
add_library(cb_engine STATIC ${ENGINE_SOURCES})
target_link_libraries(cb_engine PUBLIC cb_core)

cb_sources(WEB_SOURCES platform/web)
add_library(cb_platform_web STATIC ${WEB_SOURCES})
target_link_libraries(cb_platform_web PUBLIC cb_core)
# Only stb's own folder: the rest of the system's headers are not for WebAssembly.
target_include_directories(cb_platform_web SYSTEM PRIVATE ${CB_STB_INCLUDE})
# EM_ASM's JavaScript names its arguments $0, $1, ...
target_compile_options(cb_platform_web PUBLIC -Wno-dollar-in-identifier-extension
                                              -Wno-gnu-zero-variadic-macro-arguments)

# The page's program: the programs' shared code, and the page's own beside it in shell/web.
cb_sources(WEB_PROGRAM_SOURCES shell/web)
list(FILTER WEB_PROGRAM_SOURCES EXCLUDE REGEX "/main_web\\.cpp$")
# The photo's picture work is the desktop wizard's own (its windows are the page's).
list(APPEND WEB_PROGRAM_SOURCES ${CMAKE_SOURCE_DIR}/src/personalize/facecut.cpp)
add_library(cb_program STATIC ${CB_PROGRAM_SOURCES} ${WEB_PROGRAM_SOURCES})
target_link_libraries(cb_program PUBLIC cb_engine cb_platform_web)

add_executable(critterbet ${CMAKE_SOURCE_DIR}/src/shell/web/main_web.cpp)
target_link_libraries(critterbet PRIVATE cb_program)
target_link_options(critterbet PRIVATE
    -sALLOW_MEMORY_GROWTH=1
    -sINITIAL_MEMORY=64MB
    -sFORCE_FILESYSTEM=1
    -sENVIRONMENT=web
    -sEXPORTED_RUNTIME_METHODS=[ccall,cwrap,UTF8ToString,FS,ENV]
    -lidbfs.js
    --pre-js ${CMAKE_SOURCE_DIR}/web/storage.js)
set_target_properties(critterbet PROPERTIES SUFFIX .js RUNTIME_OUTPUT_DIRECTORY ${CB_WEB_SITE}
                                            LINK_DEPENDS ${CMAKE_SOURCE_DIR}/web/storage.js)

# The page's own files, copied when they change.
file(GLOB CB_WEB_PAGE_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/web/*.html ${CMAKE_SOURCE_DIR}/web/*.css
     ${CMAKE_SOURCE_DIR}/web/critterbet-page.js ${CMAKE_SOURCE_DIR}/web/sw-register.js
     ${CMAKE_SOURCE_DIR}/web/*.webmanifest)
set(page_outputs)
foreach(file ${CB_WEB_PAGE_FILES})
    get_filename_component(name ${file} NAME)
    add_custom_command(OUTPUT ${CB_WEB_SITE}/${name}
                       COMMAND ${CMAKE_COMMAND} -E copy ${file} ${CB_WEB_SITE}/${name}
                       DEPENDS ${file} VERBATIM)
    list(APPEND page_outputs ${CB_WEB_SITE}/${name})
endforeach()
# The tab's icon is the game's own (the desktop's and the package's); the home screen's sizes are drawn from
# it by scripts/web.
add_custom_command(OUTPUT ${CB_WEB_SITE}/icons/critterbet.svg
                   COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/share/critterbet.svg
                           ${CB_WEB_SITE}/icons/critterbet.svg
                   DEPENDS ${CMAKE_SOURCE_DIR}/share/critterbet.svg VERBATIM)
list(APPEND page_outputs ${CB_WEB_SITE}/icons/critterbet.svg)
add_custom_target(critterbet_page ALL DEPENDS ${page_outputs})

# The web platform's own pieces, run under Node (one file: this Node fetches no wasm from a path):
#   node build-web/web_units.js
add_executable(web_units ${CMAKE_SOURCE_DIR}/tests/web/units.cpp)
target_link_libraries(web_units PRIVATE cb_platform_web)
target_link_options(web_units PRIVATE -sENVIRONMENT=node -sALLOW_MEMORY_GROWTH=1 -sSINGLE_FILE=1)
set_target_properties(web_units PROPERTIES SUFFIX .js)
