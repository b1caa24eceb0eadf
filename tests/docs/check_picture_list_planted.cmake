# Runs check_picture_list.cmake on folders made here (WORK_DIR) and fails unless it tells them
# apart: two listed, different pictures pass; two listed pictures with the same bytes fail.
if(NOT WORK_DIR OR NOT CHECK_SCRIPT)
  message(FATAL_ERROR "WORK_DIR and CHECK_SCRIPT are needed")
endif()

function(plant name first second)
  set(dir "${WORK_DIR}/${name}")
  file(REMOVE_RECURSE "${dir}")
  file(MAKE_DIRECTORY "${dir}")
  file(WRITE "${dir}/a.png" "${first}")
  file(WRITE "${dir}/b.png" "${second}")
  file(WRITE "${dir}/README.md" "# Pictures\n\n- [a.png](a.png): the first window.\n- [b.png](b.png): the second window.\n")
endfunction()

function(check name expect_pass expect_text)
  execute_process(COMMAND ${CMAKE_COMMAND} -DDOCS_DIR=${WORK_DIR}/${name} -P ${CHECK_SCRIPT}
                  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(expect_pass AND NOT result EQUAL 0)
    message(FATAL_ERROR "${name}: the check failed on a good folder:\n${out}${err}")
  endif()
  if(NOT expect_pass AND result EQUAL 0)
    message(FATAL_ERROR "${name}: the check passed a folder with two equal pictures")
  endif()
  if(expect_text AND NOT "${err}" MATCHES "${expect_text}")
    message(FATAL_ERROR "${name}: the check did not name the pair:\n${err}")
  endif()
endfunction()

plant(different "picture one" "picture two")
check(different TRUE "")
plant(same "picture one" "picture one")
check(same FALSE "the same picture twice: a\\.png and b\\.png")
message(STATUS "equal pictures are found, different ones pass")
