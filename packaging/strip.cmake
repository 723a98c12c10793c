# Run by CPack on the staged files: strips the two programs as Debian's
# dh_strip does, leaving out the compiler's notes that a plain strip keeps.
set(programs)
foreach(name pomiarownik pomiarownik-rec)
  file(GLOB_RECURSE found "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/bin/${name}")
  if(NOT found)
    message(FATAL_ERROR "no staged bin/${name} under ${CPACK_TEMPORARY_INSTALL_DIRECTORY}")
  endif()
  list(APPEND programs ${found})
endforeach()
foreach(program IN LISTS programs)
  execute_process(COMMAND strip --remove-section=.comment --remove-section=.note ${program}
    RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "strip ${program}: ${result}")
  endif()
endforeach()
