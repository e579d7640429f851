# The browser build's libraries, built by scripts/web/deps.sh into QUORVEL_WEB_DEPS, under the
# target names the desktop build gets from pkg-config and CMake's own modules.
set(QUORVEL_WEB_DEPS "${CMAKE_BINARY_DIR}/deps/prefix" CACHE PATH "Prefix of the web libraries")
if(NOT EXISTS "${QUORVEL_WEB_DEPS}/lib/libSDL2.a")
  message(FATAL_ERROR "No web libraries in ${QUORVEL_WEB_DEPS}: run scripts/web/deps.sh first "
                      "(make web does)")
endif()
set(_web_lib "${QUORVEL_WEB_DEPS}/lib")
set(_web_inc "${QUORVEL_WEB_DEPS}/include")

# The game catches its own errors (damaged files, bad driver commands): exceptions stay on.
add_compile_options(-fexceptions "SHELL:-include ${CMAKE_SOURCE_DIR}/web/compat.h")
# The page's JavaScript inside C++ (EM_ASM) names its arguments $0, $1, ...
# (appended to the project's warnings, after its -Wpedantic). Its coroutines are still the
# experimental ones (engine/core/coroutine.h).
set(QUORVEL_WEB_WARNINGS -Wno-dollar-in-identifier-extension -Wno-gnu-zero-variadic-macro-arguments
    -Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions)
# QUORVEL_WEB_OPT: the game's own code for size (-Os) or speed (-O2/-O3).
set(QUORVEL_WEB_OPT "-O2" CACHE STRING "Optimisation of the game's code in the web build")
add_compile_options(${QUORVEL_WEB_OPT})

add_library(PkgConfig::SDL2 INTERFACE IMPORTED)
set_target_properties(PkgConfig::SDL2 PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${_web_inc}/SDL2"
  INTERFACE_LINK_LIBRARIES
    "${_web_lib}/libSDL2_image.a;${_web_lib}/libSDL2_ttf.a;${_web_lib}/libSDL2_mixer.a;${_web_lib}/libfreetype.a;${_web_lib}/libSDL2.a")

add_library(PkgConfig::BULLET INTERFACE IMPORTED)
set_target_properties(PkgConfig::BULLET PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${_web_inc}/bullet"
  INTERFACE_LINK_LIBRARIES
    "${_web_lib}/libBulletDynamics.a;${_web_lib}/libBulletCollision.a;${_web_lib}/libLinearMath.a")
set(BULLET_INCLUDE_DIRS "${_web_inc}/bullet")

add_library(SQLite::SQLite3 INTERFACE IMPORTED)
set_target_properties(SQLite::SQLite3 PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${_web_inc}"
  INTERFACE_LINK_LIBRARIES "${_web_lib}/libsqlite3.a")

# Header-only libraries: Debian's headers, seen through a folder of their own (never all of
# /usr/include, whose C library is not the browser's).
set(_web_headers "${CMAKE_BINARY_DIR}/headers")
foreach(_h nlohmann glm CLI msgpack msgpack.hpp)
  if(NOT EXISTS "/usr/include/${_h}")
    message(FATAL_ERROR "/usr/include/${_h} is missing: run scripts/setup.sh")
  endif()
  file(MAKE_DIRECTORY "${_web_headers}")
  file(CREATE_LINK "/usr/include/${_h}" "${_web_headers}/${_h}" SYMBOLIC)
endforeach()
set(MSGPACK_INCLUDE_DIR "${_web_headers}")
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
add_library(glm::glm INTERFACE IMPORTED)
set_target_properties(nlohmann_json::nlohmann_json glm::glm PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${_web_headers}")
add_library(Threads::Threads INTERFACE IMPORTED)
