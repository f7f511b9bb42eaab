# Run as a script (cmake -P) at build time: writes the Lua support scripts as
# C++ string literals, one {name, text} entry each, for SupportScripts.cpp to
# include. The bytes are written as escapes, so any text survives exactly.
#   -DSOURCE_DIR=<folder of the .lua files> -DSCRIPTS=<names, comma-separated> -DOUTPUT=<file>
if(NOT SOURCE_DIR OR NOT SCRIPTS OR NOT OUTPUT)
  message(FATAL_ERROR "EmbedLuaSupport.cmake needs SOURCE_DIR, SCRIPTS and OUTPUT")
endif()

string(REPLACE "," ";" names "${SCRIPTS}")
string(REPEAT "\\\\x.." 32 line_of_bytes)  # 32 escaped bytes per line of the literal
set(text "// Generated at build time from src/runtime/lua/support/*.lua by cmake/EmbedLuaSupport.cmake; do not edit.\n")
foreach(name IN LISTS names)
  set(file "${SOURCE_DIR}/${name}.lua")
  if(NOT EXISTS "${file}")
    message(FATAL_ERROR "Lua support script ${file} does not exist")
  endif()
  file(READ "${file}" hex HEX)
  string(LENGTH "${hex}" digits)
  math(EXPR size "${digits} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "\\\\x\\1" escaped "${hex}")
  string(REGEX REPLACE "(${line_of_bytes})" "\\1\"\n     \"" escaped "${escaped}")
  string(APPEND text "{\"support/${name}\",\n    {\"${escaped}\",\n     ${size}}},\n")
endforeach()

file(WRITE "${OUTPUT}.tmp" "${text}")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
