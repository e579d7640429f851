# The page: index.html (from shell.html), index.js, index.wasm and index.data (the resources and
# the two fonts, at the paths the game reads them from).
set(_fonts /usr/share/fonts/truetype/dejavu)
foreach(_f DejaVuSans.ttf DejaVuSans-Bold.ttf)
  if(NOT EXISTS ${_fonts}/${_f})
    message(FATAL_ERROR "${_fonts}/${_f} is missing (install fonts-dejavu-core)")
  endif()
endforeach()
# Only the glyphs the game can show: Latin with its accented letters, the punctuation, arrows
# and signs of its texts (the fonts are most of the download otherwise). Hinting stays.
find_program(QUORVEL_PYFTSUBSET pyftsubset)
if(NOT QUORVEL_PYFTSUBSET)
  message(FATAL_ERROR "pyftsubset is missing (install fonttools: scripts/web/setup.sh does)")
endif()
set(_glyphs "U+0020-007E,U+00A0-017F,U+2010-2027,U+2030-203A,U+2190-2193,U+2212,U+2605,U+2606,U+2713,U+20AC")
set(_subset_fonts "")
foreach(_f DejaVuSans.ttf DejaVuSans-Bold.ttf)
  set(_out ${CMAKE_BINARY_DIR}/fonts/${_f})
  add_custom_command(OUTPUT ${_out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/fonts
    COMMAND ${QUORVEL_PYFTSUBSET} ${_fonts}/${_f} --unicodes=${_glyphs} --output-file=${_out}
    DEPENDS ${_fonts}/${_f} VERBATIM)
  list(APPEND _subset_fonts ${_out})
endforeach()
add_custom_target(quorvel_web_fonts DEPENDS ${_subset_fonts})
add_dependencies(quorvel quorvel_web_fonts)

set_target_properties(quorvel PROPERTIES OUTPUT_NAME index SUFFIX ".html")
target_link_options(quorvel PRIVATE
  -O2
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB
  -sENVIRONMENT=web -sMAX_WEBGL_VERSION=2
  # The page is small and hand-written; the minifier of this Emscripten cannot be called.
  -sMINIFY_HTML=0
  -sEXPORTED_FUNCTIONS=_main,_quorvel_driver,_quorvel_visibility,_quorvel_frames_owed,_htons,_ntohs,_malloc,_free,_quorvel_net_ws_opened,_quorvel_net_ws_message,_quorvel_net_ws_closed,_quorvel_net_fetch_done
  -sEXPORTED_RUNTIME_METHODS=ccall,cwrap,FS
  # SDL's audio and timers call these from its own JavaScript; the audio starts at the first touch.
  # (named in a file: their names start with a dollar sign, which make would expand)
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/web/library_funcs.json
  -lidbfs.js
  "SHELL:--shell-file ${CMAKE_SOURCE_DIR}/web/shell.html"
  "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/web/pre.js"
  # The browser's WebSocket and fetch under the engine's NetService (web_net.cpp).
  "SHELL:--js-library ${CMAKE_SOURCE_DIR}/web/net_library.js"
  "SHELL:--preload-file ${QUORVEL_RESOURCE_DIR}@/resources"
  "SHELL:--preload-file ${CMAKE_BINARY_DIR}/fonts/DejaVuSans.ttf@${_fonts}/DejaVuSans.ttf"
  "SHELL:--preload-file ${CMAKE_BINARY_DIR}/fonts/DejaVuSans-Bold.ttf@${_fonts}/DejaVuSans-Bold.ttf")
set_property(TARGET quorvel APPEND PROPERTY LINK_DEPENDS
  ${CMAKE_SOURCE_DIR}/web/shell.html ${CMAKE_SOURCE_DIR}/web/pre.js
  ${CMAKE_SOURCE_DIR}/web/net_library.js ${_subset_fonts})

# The home-screen icons, drawn from the game's own art at build time (web/icons/icongen.cpp,
# run under node as soundgen is), then the site as it is served: hashed names, the manifest,
# the service worker and compressed copies (scripts/web/site.mjs), in build-web/site/.
add_executable(quorvel-icongen ${CMAKE_SOURCE_DIR}/web/icons/icongen.cpp)
target_compile_options(quorvel-icongen PRIVATE ${QUORVEL_WARNINGS})
target_link_libraries(quorvel-icongen PRIVATE PkgConfig::SDL2)
target_link_options(quorvel-icongen PRIVATE -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1
                    -sENVIRONMENT=node -sWASM_ASYNC_COMPILATION=0 -fexceptions)
set(_art ${CMAKE_SOURCE_DIR}/resources/art)
set(_icons ${CMAKE_BINARY_DIR}/icons)
set(_icon_files ${_icons}/icon-192.png ${_icons}/icon-512.png ${_icons}/icon-maskable-512.png
    ${_icons}/apple-touch-icon.png)
set(_icongen node $<TARGET_FILE:quorvel-icongen> ${_art})
add_custom_command(OUTPUT ${_icon_files}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${_icons}
  COMMAND ${_icongen} ${_icons}/icon-192.png 192 0.84
  COMMAND ${_icongen} ${_icons}/icon-512.png 512 0.84
  COMMAND ${_icongen} ${_icons}/icon-maskable-512.png 512 0.58
  COMMAND ${_icongen} ${_icons}/apple-touch-icon.png 180 0.80
  DEPENDS quorvel-icongen ${_art}/boards/board_1.svg ${_art}/pucks/queen_1.svg
          ${_art}/strikers/striker_1.svg VERBATIM)
add_custom_target(quorvel_web_icons DEPENDS ${_icon_files})
add_dependencies(quorvel quorvel_web_icons)
add_custom_command(TARGET quorvel POST_BUILD
  COMMAND node ${CMAKE_SOURCE_DIR}/scripts/web/site.mjs ${CMAKE_BINARY_DIR} ${CMAKE_BINARY_DIR}/site
  VERBATIM)
set_property(TARGET quorvel APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/web/sw.js
  ${CMAKE_SOURCE_DIR}/web/manifest.webmanifest ${CMAKE_SOURCE_DIR}/scripts/web/site.mjs)
