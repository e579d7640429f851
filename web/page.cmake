# The page: index.html (from shell.html), index.js, index.wasm and index.data (the resources and
# the two fonts, at the paths the game reads them from).
set(_fonts /usr/share/fonts/truetype/dejavu)
foreach(_f DejaVuSans.ttf DejaVuSans-Bold.ttf)
  if(NOT EXISTS ${_fonts}/${_f})
    message(FATAL_ERROR "${_fonts}/${_f} is missing (install fonts-dejavu-core)")
  endif()
endforeach()
set_target_properties(quorvel PROPERTIES OUTPUT_NAME index SUFFIX ".html")
target_link_options(quorvel PRIVATE
  -O2
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB
  -sENVIRONMENT=web -sMAX_WEBGL_VERSION=2
  # The page is small and hand-written; the minifier of this Emscripten cannot be called.
  -sMINIFY_HTML=0
  -sEXPORTED_FUNCTIONS=_main,_quorvel_driver,_quorvel_visibility,_quorvel_frames_owed,_htons,_ntohs
  -sEXPORTED_RUNTIME_METHODS=ccall,cwrap,FS
  # SDL's audio and timers call these from its own JavaScript; the audio starts at the first touch.
  # (named in a file: their names start with a dollar sign, which make would expand)
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/web/library_funcs.json
  -lidbfs.js
  "SHELL:--shell-file ${CMAKE_SOURCE_DIR}/web/shell.html"
  "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/web/pre.js"
  "SHELL:--preload-file ${QUORVEL_RESOURCE_DIR}@/resources"
  "SHELL:--preload-file ${_fonts}/DejaVuSans.ttf@${_fonts}/DejaVuSans.ttf"
  "SHELL:--preload-file ${_fonts}/DejaVuSans-Bold.ttf@${_fonts}/DejaVuSans-Bold.ttf")
set_property(TARGET quorvel APPEND PROPERTY LINK_DEPENDS
  ${CMAKE_SOURCE_DIR}/web/shell.html ${CMAKE_SOURCE_DIR}/web/pre.js)
