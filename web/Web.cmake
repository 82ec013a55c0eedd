# The browser build (WebAssembly + WebGL 2) and its node twin for headless runs, made with
# Debian's emscripten by scripts/web. SDL2, Bullet, SQLite and the header-only libraries come from
# PEARLSEA_WEB_PREFIX, where scripts/web builds them once; emscripten's own ports download and
# are not used. No tests or benchmarks here: the node build replays the recorded sessions.
set(PEARLSEA_WEB_PREFIX "$ENV{HOME}/.cache/pearlsea-web/prefix" CACHE PATH "Dependencies built for emscripten")
set(PEARLSEA_WEB_FONTS "${CMAKE_BINARY_DIR}/fonts" CACHE PATH "The fonts the page ships")
set(web_prefix ${PEARLSEA_WEB_PREFIX})
if(NOT EXISTS ${web_prefix}/lib/libSDL2.a)
  message(FATAL_ERROR "no SDL2 for emscripten in ${web_prefix}: run scripts/web")
endif()

# Threads: the boot worker, the level's meshes, the stores' writers and SDL's audio. Exceptions:
# the game catches bad input as it does natively.
add_compile_options(-pthread -fexceptions)
add_link_options(-pthread -fexceptions)
# The C++20 pieces libc++ 13 lacks: <coroutine> from this folder, the rest before every source.
include_directories(BEFORE SYSTEM ${CMAKE_SOURCE_DIR}/src/platform/core/compat)
add_compile_options("SHELL:-include ${CMAKE_SOURCE_DIR}/src/platform/core/compat/LibraryStandIns.h")

add_library(web_deps INTERFACE)
target_include_directories(web_deps SYSTEM INTERFACE ${web_prefix}/include ${web_prefix}/include/SDL2
                           ${web_prefix}/include/bullet)
add_library(web_sdl INTERFACE)
target_link_libraries(web_sdl INTERFACE web_deps ${web_prefix}/lib/libSDL2.a)
target_link_options(web_sdl INTERFACE -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2)
# WebGL 2 through the stand-in for libepoxy's header.
target_include_directories(web_sdl SYSTEM INTERFACE ${CMAKE_SOURCE_DIR}/web/include)

# As the native build collects them: by folder.
function(pearlsea_sources out)
  set(result)
  foreach(dir IN LISTS ARGN)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND result ${found})
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

pearlsea_sources(platform_all src/platform)
set(platform_core ${platform_all})
list(FILTER platform_core EXCLUDE REGEX "/(gl|sdl|window)/")
set(platform_desktop ${platform_all})
list(FILTER platform_desktop INCLUDE REGEX "/(gl|sdl|window)/")

add_library(pearlsea_platform STATIC ${platform_core})
target_include_directories(pearlsea_platform PUBLIC src)
target_link_libraries(pearlsea_platform PUBLIC web_deps ${web_prefix}/lib/libsqlite3.a
                      ${web_prefix}/lib/libBulletDynamics.a ${web_prefix}/lib/libBulletCollision.a
                      ${web_prefix}/lib/libLinearMath.a)
target_compile_definitions(pearlsea_platform PUBLIC PEARLSEA_ADS_APP_KEY="${PEARLSEA_ADS_APP_KEY}"
                           PEARLSEA_FONT_DIR="/fonts" PEARLSEA_DISPLAY_FONT_DIR="/fonts")

add_library(pearlsea_desktop STATIC ${platform_desktop})
target_include_directories(pearlsea_desktop PUBLIC src PRIVATE ${web_prefix}/include/stb)
target_link_libraries(pearlsea_desktop PUBLIC pearlsea_platform web_sdl)

pearlsea_sources(game_src src/SCRIPTING)
add_library(pearlsea_game STATIC ${game_src})
target_link_libraries(pearlsea_game PUBLIC pearlsea_platform)
target_include_directories(pearlsea_game PUBLIC src/SCRIPTING)

pearlsea_sources(content_src src/content)
add_library(pearlsea_content STATIC ${content_src})
target_link_libraries(pearlsea_content PUBLIC pearlsea_platform)

pearlsea_sources(scenes_src src/scenes)
add_library(pearlsea_scenes STATIC ${scenes_src})
target_link_libraries(pearlsea_scenes PUBLIC pearlsea_game pearlsea_content)

pearlsea_sources(app_src src/app)
list(FILTER app_src EXCLUDE REGEX "/main\\.cpp$")
list(APPEND app_src ${CMAKE_SOURCE_DIR}/web/app/WebRunner.cpp)
add_library(pearlsea_app STATIC ${app_src})
target_include_directories(pearlsea_app PUBLIC web)
target_link_libraries(pearlsea_app PUBLIC pearlsea_scenes pearlsea_desktop)

# Enough workers for the peak thread count, made before main so that no thread start waits for
# the page's thread to come back to the browser.
set(web_link -Wno-pthreads-mem-growth -sPTHREAD_POOL_SIZE=8 -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=134217728
    -sTOTAL_STACK=1048576 -sDEFAULT_PTHREAD_STACK_SIZE=1048576 -sENVIRONMENT=web,worker,node)

# SDL's JavaScript calls these emscripten helpers, which no C code names ('$' would not survive
# the command line, hence the file).
file(WRITE ${CMAKE_BINARY_DIR}/sdl-js-functions.json "[\"$autoResumeAudioContext\", \"$dynCall\"]\n")

# The page's game: fonts in its file system, the preferences on IndexedDB.
add_executable(pearlsea src/app/main.cpp)
target_link_libraries(pearlsea PRIVATE pearlsea_app idbfs.js)
target_link_options(pearlsea PRIVATE ${web_link} -sENVIRONMENT=web,worker -sEXIT_RUNTIME=0
                    -sFORCE_FILESYSTEM=1
                    -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_BINARY_DIR}/sdl-js-functions.json
                    -sEXPORTED_RUNTIME_METHODS=FS,addRunDependency,removeRunDependency
                    "SHELL:--preload-file ${PEARLSEA_WEB_FONTS}@/fonts")
set_target_properties(pearlsea PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/page)

# The same game under node on the real disk, for the headless replays.
add_executable(pearlsea-node src/app/main.cpp)
target_link_libraries(pearlsea-node PRIVATE pearlsea_app)
target_link_options(pearlsea-node PRIVATE ${web_link} -sENVIRONMENT=node,worker -sNODERAWFS=1 -sEXIT_RUNTIME=1)
set_target_properties(pearlsea-node PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
