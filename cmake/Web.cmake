# The web build (WebAssembly and WebGL 2, through emscripten): the libraries as the native build's
# targets name them, the compile options every web source gets, and brimvale_web_app(), which
# links the program and lays out the page in dist/. scripts/build-web configures it, with the
# libraries built by web/deps/build-deps under BRIMVALE_WEB_DEPS.
if(NOT BRIMVALE_WEB_DEPS)
  message(FATAL_ERROR "BRIMVALE_WEB_DEPS is not set: build the web version with scripts/build-web")
endif()
set(WEB_DEPS ${BRIMVALE_WEB_DEPS})
set(WEB_DIR ${CMAKE_SOURCE_DIR}/web)

# C++ exceptions as WebAssembly exceptions (smaller and faster than the JavaScript emulation); the
# stand-ins for what the web's C++ library lacks (<coroutine>, std::bit_cast).
add_compile_options(-fwasm-exceptions -sUSE_SDL=0 -Wno-deprecated-experimental-coroutine "SHELL:-include ${WEB_DIR}/include/compat/BitCast.h")
include_directories(SYSTEM ${WEB_DIR}/include/compat)
add_link_options(-fwasm-exceptions)

function(brimvale_web_library name)
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  cmake_parse_arguments(L "" "" "INCLUDE;LIBS" ${ARGN})
  set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${L_INCLUDE}"
                                           INTERFACE_SYSTEM_INCLUDE_DIRECTORIES "${L_INCLUDE}"
                                           INTERFACE_LINK_LIBRARIES "${L_LIBS}")
endfunction()

brimvale_web_library(SDL2::SDL2 INCLUDE ${WEB_DEPS}/include/SDL2 LIBS ${WEB_DEPS}/lib/libSDL2.a)
brimvale_web_library(glm::glm INCLUDE ${WEB_DEPS}/include)
brimvale_web_library(nlohmann_json::nlohmann_json INCLUDE ${WEB_DEPS}/include)
brimvale_web_library(PkgConfig::BULLET INCLUDE ${WEB_DEPS}/include/bullet
  LIBS ${WEB_DEPS}/lib/libBulletDynamics.a ${WEB_DEPS}/lib/libBulletCollision.a ${WEB_DEPS}/lib/libLinearMath.a)
# The renderer's GL header: WebGL 2 through the browser's GL library, no loader.
brimvale_web_library(PkgConfig::EPOXY INCLUDE ${WEB_DIR}/include)
# Analytics delivery posts through the browser's fetch: no HTTP library.
brimvale_web_library(CURL::libcurl)
set(RECAST_INCLUDE ${WEB_DEPS}/include/recastnavigation)
set(RECAST_LIB ${WEB_DEPS}/lib/libRecast.a)
set(DETOUR_LIB ${WEB_DEPS}/lib/libDetour.a)
set(DETOUR_CROWD_LIB ${WEB_DEPS}/lib/libDetourCrowd.a)

# stb and tinygltf are headers; their one implementation file each is compiled here.
add_library(brimvale_web_stb STATIC ${WEB_DIR}/deps/Stb.c)
target_include_directories(brimvale_web_stb SYSTEM PUBLIC ${WEB_DEPS}/include/stb)
target_compile_options(brimvale_web_stb PRIVATE -w)
add_library(PkgConfig::STB ALIAS brimvale_web_stb)
add_library(brimvale_web_tinygltf STATIC ${WEB_DIR}/deps/TinyGltf.cpp)
target_include_directories(brimvale_web_tinygltf SYSTEM PUBLIC ${WEB_DEPS}/include)
target_link_libraries(brimvale_web_tinygltf PUBLIC brimvale_web_stb)
target_compile_options(brimvale_web_tinygltf PRIVATE -w)
add_library(TinyGLTF::TinyGLTF ALIAS brimvale_web_tinygltf)

# Sources of the engine that have a form of their own on the web (in a web/ folder of their
# module): the native one is left out, the web one taken.
set(BRIMVALE_NATIVE_ONLY_SOURCES
  "/app/GameLoop\\.cpp$" "/render/Window\\.cpp$" "/services/HapticsDevice\\.cpp$"
  "/services/NetworkReachability\\.cpp$" "/services/AnalyticsDelivery\\.cpp$"
  "/services/detail/CurlLibrary\\.cpp$"
  CACHE INTERNAL "")

# Links `target` as the page's program and lays out dist/: the page, its scripts and styles, the
# app manifest and icons, the service worker, and the assets as one preloaded data file.
function(brimvale_web_app target)
  set(dist ${CMAKE_BINARY_DIR}/dist)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${dist} SUFFIX ".js")
  target_link_options(${target} PRIVATE
    -sUSE_SDL=0 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sENVIRONMENT=web
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864
    -sEXPORTED_RUNTIME_METHODS=FS,callMain,addRunDependency,removeRunDependency
    # What SDL's audio and events call from JavaScript (in a file: the names begin with a $).
    -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${WEB_DIR}/deps/library-funcs.json
    # Analytics delivery posts through emscripten's fetch (the browser's HTTP, no cache of its own).
    -sFETCH=1 -sFETCH_SUPPORT_INDEXEDDB=0
    -lidbfs.js -lhtml5.js
    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets"
    "SHELL:--exclude-file ${CMAKE_SOURCE_DIR}/assets/input/*.md")
  file(GLOB_RECURSE assets CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${assets})
  file(GLOB page_files CONFIGURE_DEPENDS ${WEB_DIR}/page/*)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${page_files} ${dist}/
    COMMENT "Laying out the page in dist/")
endfunction()
