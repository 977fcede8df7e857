# The libraries the engine links, for the WebAssembly build: the prefixes web/build_wasm_deps.sh
# made (CUBESTORY_WASM_PREFIXES, a list), under the target names the native build's packages give,
# so the engine's and the app's lists of libraries stay the same for every form.
set(CUBESTORY_WASM_PREFIXES "" CACHE STRING "The wasm library prefixes (web/build_wasm_deps.sh prints them)")
if(NOT CUBESTORY_WASM_PREFIXES)
  message(FATAL_ERROR "CUBESTORY_WASM_PREFIXES is empty: `./run web` builds the libraries and passes it")
endif()

function(cubestory_wasm_library target)
  cmake_parse_arguments(arg "" "" "NAMES;INCLUDE;DEPS" ${ARGN})
  set(found "")
  foreach(name ${arg_NAMES})
    unset(lib CACHE)
    find_library(lib NAMES ${name} PATHS ${CUBESTORY_WASM_PREFIXES} PATH_SUFFIXES lib
      NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
    if(NOT lib)
      message(FATAL_ERROR "wasm library ${name} not found in ${CUBESTORY_WASM_PREFIXES}")
    endif()
    list(APPEND found ${lib})
  endforeach()
  unset(lib CACHE)
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  set(includes "")
  foreach(prefix ${CUBESTORY_WASM_PREFIXES})
    list(APPEND includes ${prefix}/include)
    foreach(sub ${arg_INCLUDE})
      if(EXISTS ${prefix}/include/${sub})
        list(APPEND includes ${prefix}/include/${sub})
      endif()
    endforeach()
  endforeach()
  set_target_properties(${target} PROPERTIES INTERFACE_LINK_LIBRARIES "${found};${arg_DEPS}"
    INTERFACE_INCLUDE_DIRECTORIES "${includes}")
endfunction()

cubestory_wasm_library(ZLIB::ZLIB NAMES z)
cubestory_wasm_library(PNG::PNG NAMES png16 DEPS ZLIB::ZLIB)
cubestory_wasm_library(PkgConfig::TURBOJPEG NAMES turbojpeg)
cubestory_wasm_library(PkgConfig::VORBISFILE NAMES vorbisfile vorbis ogg)
cubestory_wasm_library(PkgConfig::FREETYPE NAMES freetype INCLUDE freetype2 DEPS ZLIB::ZLIB)
cubestory_wasm_library(yaml-cpp NAMES yaml-cpp)
cubestory_wasm_library(pugixml::pugixml NAMES pugixml)
# Header-only: nlohmann-json and stb come from the headers prefix (the prefixes' include folders).
cubestory_wasm_library(nlohmann_json::nlohmann_json)
# The web form has no libcurl (its HTTP runs on the browser's fetch) and no threads.
add_library(CURL::libcurl INTERFACE IMPORTED GLOBAL)
add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)
# stb's implementations, which Debian ships as a shared library, compiled here once.
add_library(cubestory_stb STATIC ${CMAKE_SOURCE_DIR}/web/stb_implementations.c)
target_link_libraries(cubestory_stb PRIVATE nlohmann_json::nlohmann_json)
set(STB_LIBRARY cubestory_stb)

# yaml-cpp reports a content file's parse errors by throwing; the engine catches them. WebAssembly's
# own exceptions cost nothing until one is thrown (the JavaScript-based kind slows every call that
# may throw); the libraries of web/build_wasm_deps.sh are built the same way.
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)
# The C++ library that comes with this Emscripten has coroutines under their pre-standard name
# only; web/compat gives them the standard one.
include_directories(SYSTEM ${CMAKE_SOURCE_DIR}/web/compat)
add_compile_options(-Wno-deprecated-experimental-coroutine)
add_compile_options("SHELL:-include ${CMAKE_SOURCE_DIR}/web/compat/linux_calls.h")
