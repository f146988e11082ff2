# morvane_linked_resources(<target> DIR <folder> [DEPENDS <file|target> ...]
#                          DATA <id> <name> ...)
#
# Links files of <folder> into a program as its resources under numeric ids,
# found at run time with host_data_resource (the Linux twin of Windows'
# "DATA" resources). The files may be build outputs: DEPENDS names what makes
# them.
function(morvane_linked_resources target)
  cmake_parse_arguments(PARSE_ARGV 1 res "" "DIR" "DEPENDS;DATA")
  set(table ${CMAKE_CURRENT_BINARY_DIR}/${target}_resources.cpp)
  set(pairs)
  list(LENGTH res_DATA data_length)
  math(EXPR last "${data_length} - 1")
  foreach(i RANGE 0 ${last} 2)
    math(EXPR j "${i} + 1")
    list(GET res_DATA ${i} data_id)
    list(GET res_DATA ${j} data_name)
    list(APPEND pairs "${data_id}=${data_name}")
  endforeach()
  set(file_depends)
  foreach(d ${res_DEPENDS})
    if(NOT TARGET ${d})
      list(APPEND file_depends ${d})
    endif()
  endforeach()
  add_custom_command(
    OUTPUT ${table}
    COMMAND host_embed ${table} ${res_DIR} ${pairs}
    DEPENDS host_embed ${file_depends}
    COMMENT "Linking resources into ${target}"
    VERBATIM)
  target_sources(${target} PRIVATE ${table})
  foreach(d ${res_DEPENDS})
    if(TARGET ${d})
      add_dependencies(${target} ${d})
    endif()
  endforeach()
endfunction()
