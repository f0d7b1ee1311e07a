# One program of the suite, declared once:
#
#   imgtools_program(<name>
#     LIBRARY <target>    its command, a static library apart from main so that
#                         the tests and the fuzz bodies can link it
#     SOURCES <file>...   the library's sources
#     LINK <target>...    what the library links, publicly
#     MAIN <file>)        the program's main
#
# builds the library and the program and installs the program with its man
# page man/<name>.1 (gzip-compressed, as Debian policy asks) and its bash
# completion completions/<name>.bash (under the name bash-completion loads
# it by on first use). A program without either file does not configure.

find_program(IMGTOOLS_GZIP gzip REQUIRED)

function(imgtools_program name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "LIBRARY;MAIN" "SOURCES;LINK")
  if(arg_UNPARSED_ARGUMENTS OR NOT arg_LIBRARY OR NOT arg_MAIN OR NOT arg_SOURCES)
    message(FATAL_ERROR "imgtools_program(${name}): give LIBRARY, SOURCES and MAIN "
                        "(unexpected: ${arg_UNPARSED_ARGUMENTS})")
  endif()

  add_library(${arg_LIBRARY} STATIC ${arg_SOURCES})
  target_link_libraries(${arg_LIBRARY} PUBLIC ${arg_LINK})
  add_executable(${name} ${arg_MAIN})
  target_link_libraries(${name} PRIVATE ${arg_LIBRARY})
  install(TARGETS ${name} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

  set(page ${PROJECT_SOURCE_DIR}/man/${name}.1)
  set(completion ${PROJECT_SOURCE_DIR}/completions/${name}.bash)
  foreach(file IN ITEMS ${page} ${completion})
    if(NOT EXISTS ${file})
      message(FATAL_ERROR "imgtools_program(${name}): ${file} is missing; every program comes with "
                          "its man page and its bash completion")
    endif()
  endforeach()

  # -n leaves the name and time stamp out of the gzip header, so the same
  # page always gives the same bytes.
  set(copy ${CMAKE_BINARY_DIR}/man/${name}.1)
  add_custom_command(OUTPUT ${copy}.gz
                     COMMAND ${CMAKE_COMMAND} -E copy ${page} ${copy}
                     COMMAND ${IMGTOOLS_GZIP} -9nf ${copy}
                     DEPENDS ${page}
                     COMMENT "Compressing man page ${name}.1"
                     VERBATIM)
  add_custom_target(${name}_man_page ALL DEPENDS ${copy}.gz)
  install(FILES ${copy}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

  install(FILES ${completion} DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME ${name})
endfunction()
