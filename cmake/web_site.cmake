# build/Web/site: the page, its script, the program's wasm and its data (the assets and the
# font), ready for any static web host.
set(site "${CMAKE_BINARY_DIR}/site")
add_executable(saravento web/main.cpp)
target_link_libraries(saravento PRIVATE app)
saravento_warnings(saravento)
set_target_properties(saravento PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${site}" SUFFIX ".js")
set(font_dir /usr/share/fonts/truetype/dejavu)
# The page carries the fonts cut to the letters the game can show (Latin, punctuation, currency,
# arrows, shapes and symbols), every glyph kept as it is with its hinting and layout tables: the
# words are drawn pixel for pixel as the desktop draws them, from a fifth of the bytes. The old
# `kern` table is left out as HarfBuzz leaves it out of the whole font (kept in a cut one, it
# would be read). Debian's own python has fonttools (scripts/install-deps web).
find_program(DEBIAN_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH REQUIRED)
set(font_letters "U+0020-007E,U+00A0-017F,U+2000-206F,U+20A0-20CF,U+2190-21FF,U+2200-22FF,U+25A0-25FF,U+2600-26FF,U+FFFD")
set(page_fonts)
foreach(font DejaVuSans.ttf DejaVuSans-Bold.ttf)
  if(NOT EXISTS "${font_dir}/${font}")
    message(FATAL_ERROR "${font_dir}/${font} is missing: Debian's fonts-dejavu-core")
  endif()
  set(cut "${CMAKE_BINARY_DIR}/fonts/${font}")
  add_custom_command(OUTPUT "${cut}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${CMAKE_BINARY_DIR}/fonts"
    COMMAND "${DEBIAN_PYTHON}" -m fontTools.subset "${font_dir}/${font}" "--output-file=${cut}"
            "--unicodes=${font_letters}" "--layout-features=*" --notdef-outline
            "--name-IDs=*" "--name-languages=*" --glyph-names --drop-tables=
            --ignore-missing-unicodes
    DEPENDS "${font_dir}/${font}"
    COMMENT "The page's ${font}, cut to the game's letters"
    VERBATIM)
  list(APPEND page_fonts "${cut}")
endforeach()
add_custom_target(page_fonts DEPENDS ${page_fonts})
add_dependencies(saravento page_fonts)
target_link_options(saravento PRIVATE
  # The window's loop sleeps between frames (the browser's turn, and the wait for IndexedDB
  # to hold the data folder): only the calls on that path are made able to, so the game's own
  # code runs at full speed and its size stays its own.
  -sASYNCIFY -sASYNCIFY_STACK_SIZE=131072
  "-sASYNCIFY_ONLY=@${CMAKE_CURRENT_SOURCE_DIR}/web/asyncify-only.txt"
  -Wl,--wrap=fsync
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864
  -sENVIRONMENT=web -sEXIT_RUNTIME=0
  -lidbfs.js
  "SHELL:--js-library ${CMAKE_CURRENT_SOURCE_DIR}/web/library_saravento.js"
  "-sEXPORTED_FUNCTIONS=_main,_malloc,_free,_saravento_dump,_saravento_where,_saravento_frame_times"
  # The window's pauses, timed for the benchmark page.
  -Wl,--wrap=SDL_Delay
  "-sEXPORTED_RUNTIME_METHODS=FS,IDBFS,UTF8ToString,stringToUTF8,lengthBytesUTF8"
  "SHELL:--preload-file ${CMAKE_CURRENT_SOURCE_DIR}/assets@/assets"
  "SHELL:--preload-file ${CMAKE_BINARY_DIR}/fonts/DejaVuSans.ttf@${font_dir}/DejaVuSans.ttf"
  "SHELL:--preload-file ${CMAKE_BINARY_DIR}/fonts/DejaVuSans-Bold.ttf@${font_dir}/DejaVuSans-Bold.ttf")
set_property(TARGET saravento APPEND PROPERTY LINK_DEPENDS
             ${CMAKE_CURRENT_SOURCE_DIR}/web/library_saravento.js
             ${CMAKE_CURRENT_SOURCE_DIR}/web/asyncify-only.txt ${page_fonts})
file(GLOB page_files CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/web/*.html
     ${CMAKE_CURRENT_SOURCE_DIR}/web/saravento-page.js ${CMAKE_CURRENT_SOURCE_DIR}/web/sw.js ${CMAKE_CURRENT_SOURCE_DIR}/web/*.css
     ${CMAKE_CURRENT_SOURCE_DIR}/web/*.webmanifest)
add_custom_target(site_pages ALL
  COMMAND ${CMAKE_COMMAND} -E make_directory "${site}"
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${page_files} "${site}/"
  VERBATIM)
