# cmake -DFOLDER=<path> -DCOUNT=<n> -P MakeFullFolder.cmake
# Makes FOLDER afresh with n empty files t0.txt ... from the Unix side:
# under Wine every new name reads the whole folder, so making tens of
# thousands there takes minutes.
file(REMOVE_RECURSE "${FOLDER}")
file(MAKE_DIRECTORY "${FOLDER}")
math(EXPR last "${COUNT} - 1")
set(batch "")
foreach(i RANGE ${last})
  list(APPEND batch "${FOLDER}/t${i}.txt")
  math(EXPR filled "${i} % 1000")
  if(filled EQUAL 999 OR i EQUAL last)
    file(TOUCH ${batch})
    set(batch "")
  endif()
endforeach()
