# The browser build's libraries, compiled with emscripten from the Debian source packages
# that scripts/web-sources.sh unpacks under ZIGROLL_WEB_DEPS (emscripten's own downloadable
# ports are not used). Each becomes the same target name that the desktop build gets from
# find_package, so the layers' CMake files stay as they are. Third-party code: our warning
# flags are not applied.
set(ZIGROLL_WEB_DEPS ${CMAKE_SOURCE_DIR}/build/web-deps CACHE PATH
    "Where scripts/web-sources.sh put the library sources")
set(web_src ${ZIGROLL_WEB_DEPS}/src)

# The game catches exceptions (a failing hook is logged and the frame goes on): catching is
# off by default under emscripten. The browser's own exception handling, not emscripten's
# JavaScript one, which sends every call that may throw out to JavaScript and back (a tenth
# of the wasm, and a third of the game's start on a phone's CPU).
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)
# Optimised for speed with link-time optimisation, the libraries that do little each frame
# for size. Measured on an emulated phone at 4x CPU (the game's own work a play frame, mean):
# -O2 and -O3 with LTO alike (2.2 ms, a 3.0 and a 3.1 MB wasm), -Os with LTO 20 % slower
# (2.7 ms) for a 2.0 MB wasm; without LTO, and with the link at -O0 as before, 3.5 MB.
# Another setting, for a comparison: -DZIGROLL_WEB_OPT=-Os in a build folder of its own.
set(ZIGROLL_WEB_OPT -O2 CACHE STRING "The browser build's optimisation flag (-O2, -O3, -Os, -Oz)")
set(CMAKE_C_FLAGS_RELEASE "${ZIGROLL_WEB_OPT} -DNDEBUG")
set(CMAKE_CXX_FLAGS_RELEASE "${ZIGROLL_WEB_OPT} -DNDEBUG")
set(CMAKE_EXE_LINKER_FLAGS_RELEASE "${ZIGROLL_WEB_OPT}")
add_compile_options(-flto)
add_link_options(-flto)
# Its C++ library lacks floating-point std::to_chars and std::from_chars: they are supplied
# before every C++ file (app/web/std_charconv.h), so the game's code stays as it is.
add_compile_options("$<$<COMPILE_LANGUAGE:CXX>:-include${CMAKE_SOURCE_DIR}/app/web/std_charconv.h>")
# The desktop build holds our code to its warnings as errors; emscripten's clang has other
# warnings, reported here without stopping the browser build.
function(zigroll_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-missing-field-initializers
                         -Wno-unused-private-field)
endfunction()
foreach(lib libsdl2 bullet imgui sqlite-amalg)
  if(NOT EXISTS ${web_src}/${lib})
    message(FATAL_ERROR "${web_src}/${lib} is missing: run scripts/web-sources.sh first")
  endif()
endforeach()

# Header-only libraries come from their Debian packages: their folders alone are staged, so
# the system's C headers never mix with emscripten's.
set(web_headers ${CMAKE_BINARY_DIR}/web-headers)
file(MAKE_DIRECTORY ${web_headers})
foreach(dir nlohmann glm stb)
  if(NOT EXISTS ${web_headers}/${dir})
    file(CREATE_LINK /usr/include/${dir} ${web_headers}/${dir} SYMBOLIC)
  endif()
endforeach()
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${web_headers})
add_library(glm::glm INTERFACE IMPORTED)
target_include_directories(glm::glm SYSTEM INTERFACE ${web_headers})
# No worker threads in the browser: the game runs with none (no SharedArrayBuffer needed).
add_library(Threads::Threads INTERFACE IMPORTED)
target_compile_definitions(Threads::Threads INTERFACE ZIGROLL_NO_THREADS=1)

# SDL2: its emscripten back-ends and the generic parts, compiled straight from the tree
# (SDL_config.h switches to the emscripten configuration by itself).
set(sdl ${web_src}/libsdl2/src)
file(GLOB web_sdl_sources
     ${sdl}/*.c ${sdl}/atomic/*.c ${sdl}/audio/*.c ${sdl}/audio/emscripten/*.c
     ${sdl}/audio/disk/*.c ${sdl}/audio/dummy/*.c ${sdl}/cpuinfo/*.c ${sdl}/dynapi/*.c
     ${sdl}/events/*.c ${sdl}/file/*.c ${sdl}/filesystem/emscripten/*.c
     ${sdl}/haptic/*.c ${sdl}/haptic/dummy/*.c ${sdl}/joystick/*.c
     ${sdl}/joystick/emscripten/*.c ${sdl}/joystick/virtual/*.c ${sdl}/loadso/dlopen/*.c
     ${sdl}/locale/*.c ${sdl}/locale/emscripten/*.c ${sdl}/misc/*.c
     ${sdl}/misc/emscripten/*.c ${sdl}/power/*.c ${sdl}/power/emscripten/*.c
     ${sdl}/render/*.c ${sdl}/render/software/*.c ${sdl}/render/opengles2/*.c
     ${sdl}/sensor/*.c ${sdl}/sensor/dummy/*.c ${sdl}/stdlib/*.c ${sdl}/thread/*.c
     ${sdl}/thread/generic/*.c ${sdl}/timer/*.c ${sdl}/timer/unix/*.c ${sdl}/video/*.c
     ${sdl}/video/emscripten/*.c ${sdl}/video/yuv2rgb/*.c)
add_library(web_sdl2 STATIC ${web_sdl_sources})
target_include_directories(web_sdl2 SYSTEM PUBLIC ${web_src}/libsdl2/include)
target_include_directories(web_sdl2 PRIVATE ${web_src}/libsdl2/src)
target_compile_options(web_sdl2 PRIVATE -w -Os)
add_library(PkgConfig::ZR_SDL2 ALIAS web_sdl2)

# Bullet from its all-in-one sources.
set(bt ${web_src}/bullet/src)
add_library(web_bullet STATIC ${bt}/btLinearMathAll.cpp ${bt}/btBulletCollisionAll.cpp
            ${bt}/btBulletDynamicsAll.cpp)
target_include_directories(web_bullet SYSTEM PUBLIC ${bt})
target_compile_options(web_bullet PRIVATE -w)
set(BULLET_INCLUDE_DIRS ${bt})
set(BULLET_LIBRARIES web_bullet)

# SQLite from the amalgamation that web-sources.sh generates. Single-threaded, no loadable
# extensions; the store's rollback journal works as is on the browser's file system.
add_library(web_sqlite STATIC ${web_src}/sqlite-amalg/sqlite3.c)
target_include_directories(web_sqlite SYSTEM PUBLIC ${web_src}/sqlite-amalg)
target_compile_definitions(web_sqlite PRIVATE SQLITE_THREADSAFE=0 SQLITE_OMIT_LOAD_EXTENSION
                           SQLITE_DEFAULT_MEMSTATUS=0 SQLITE_DQS=0)
# SQLite and SDL run a little a frame at most: built for size (see the flags above).
target_compile_options(web_sqlite PRIVATE -w -Os)
add_library(SQLite::SQLite3 ALIAS web_sqlite)

# Dear ImGui with its SDL2 platform and OpenGL3 renderer back-ends (WebGL2 under emscripten).
set(ig ${web_src}/imgui)
add_library(web_imgui STATIC ${ig}/imgui.cpp ${ig}/imgui_draw.cpp ${ig}/imgui_tables.cpp
            ${ig}/imgui_widgets.cpp ${ig}/backends/imgui_impl_sdl.cpp
            ${ig}/backends/imgui_impl_opengl3.cpp ${PROJECT_SOURCE_DIR}/app/web/imgui_gl_state.cpp)
target_include_directories(web_imgui SYSTEM PUBLIC ${ig} ${ig}/backends)
target_include_directories(web_imgui PRIVATE ${PROJECT_SOURCE_DIR})
# The renderer's reads of the GL state that would wait for the GPU process (imgui_gl_state.h).
set_source_files_properties(${ig}/backends/imgui_impl_opengl3.cpp PROPERTIES COMPILE_OPTIONS
                            "-include${PROJECT_SOURCE_DIR}/app/web/imgui_gl_state.h")
target_compile_options(web_imgui PRIVATE -w)
target_link_libraries(web_imgui PUBLIC web_sdl2)
