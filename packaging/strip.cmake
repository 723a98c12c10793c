# Run by CPack on the staged files: strips the recorder as Debian's dh_strip
# does, leaving out the compiler's notes that a plain strip keeps.
file(GLOB_RECURSE programs "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/bin/pomiarownik")
if(NOT programs)
  message(FATAL_ERROR "no staged bin/pomiarownik under ${CPACK_TEMPORARY_INSTALL_DIRECTORY}")
endif()
foreach(program IN LISTS programs)
  execute_process(COMMAND strip --remove-section=.comment --remove-section=.note ${program}
    RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "strip ${program}: ${result}")
  endif()
endforeach()
