# Preprocesses a one-line file that includes HEADER against the include folders listed in
# DIRS (one a line) and checks that the include is resolved (EXPECT=ok) or refused as not
# found (EXPECT=refused). A refusal for any other reason fails the check, so a broken probe
# cannot pass for a layer rule.
# A header from the source tree must exist there, or its refusal would prove nothing.
#   cmake -DCXX=c++ -DDIRS=file -DHEADER=engine/core/Log.h|<SDL.h> -DEXPECT=ok|refused
#         -DSOURCE=dir -DWORK=dir -P CheckInclude.cmake
foreach(v CXX DIRS HEADER EXPECT SOURCE WORK)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "CheckInclude: ${v} not set")
  endif()
endforeach()
file(STRINGS ${DIRS} dirs)
# The compiler searches these anyway; naming them with -I would break its own header order.
list(REMOVE_ITEM dirs /usr/include /usr/local/include)
list(REMOVE_DUPLICATES dirs)
set(flags)
foreach(d ${dirs})
  list(APPEND flags -I${d})
endforeach()
if(HEADER MATCHES "^<(.*)>$")
  set(line "#include ${HEADER}")
  set(name "${CMAKE_MATCH_1}")
else()
  set(line "#include \"${HEADER}\"")
  set(name "${HEADER}")
  if(NOT EXISTS ${SOURCE}/${HEADER})
    message(FATAL_ERROR "${HEADER} is not in ${SOURCE}: the case needs a header that exists")
  endif()
endif()
file(MAKE_DIRECTORY ${WORK})
file(WRITE ${WORK}/probe.cpp "${line}\n")
execute_process(COMMAND ${CXX} -std=c++20 -E ${flags} ${WORK}/probe.cpp -o ${WORK}/probe.i
                RESULT_VARIABLE rc ERROR_VARIABLE err)
if(EXPECT STREQUAL "ok")
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${line} should compile with these include folders:\n${dirs}\n${err}")
  endif()
elseif(EXPECT STREQUAL "refused")
  if(rc EQUAL 0)
    message(FATAL_ERROR "${line} compiled, but the layer must not see it; include folders:\n${dirs}")
  endif()
  string(FIND "${err}" "${name}: No such file" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${line} failed, but not as a missing header:\n${err}")
  endif()
else()
  message(FATAL_ERROR "CheckInclude: EXPECT must be ok or refused, not ${EXPECT}")
endif()
