# build/Web/site: the page, its script, the program's wasm and its data (the assets and the
# font), ready for any static web host.
set(site "${CMAKE_BINARY_DIR}/site")
add_executable(saravento web/main.cpp)
target_link_libraries(saravento PRIVATE app)
saravento_warnings(saravento)
set_target_properties(saravento PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${site}" SUFFIX ".js")
set(font_dir /usr/share/fonts/truetype/dejavu)
foreach(font DejaVuSans.ttf DejaVuSans-Bold.ttf)
  if(NOT EXISTS "${font_dir}/${font}")
    message(FATAL_ERROR "${font_dir}/${font} is missing: Debian's fonts-dejavu-core")
  endif()
endforeach()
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
  "SHELL:--preload-file ${font_dir}/DejaVuSans.ttf@${font_dir}/DejaVuSans.ttf"
  "SHELL:--preload-file ${font_dir}/DejaVuSans-Bold.ttf@${font_dir}/DejaVuSans-Bold.ttf")
set_property(TARGET saravento APPEND PROPERTY LINK_DEPENDS
             ${CMAKE_CURRENT_SOURCE_DIR}/web/library_saravento.js
             ${CMAKE_CURRENT_SOURCE_DIR}/web/asyncify-only.txt)
file(GLOB page_files CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/web/*.html
     ${CMAKE_CURRENT_SOURCE_DIR}/web/saravento-page.js ${CMAKE_CURRENT_SOURCE_DIR}/web/sw.js ${CMAKE_CURRENT_SOURCE_DIR}/web/*.css
     ${CMAKE_CURRENT_SOURCE_DIR}/web/*.webmanifest)
add_custom_target(site_pages ALL
  COMMAND ${CMAKE_COMMAND} -E make_directory "${site}"
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${page_files} "${site}/"
  VERBATIM)
