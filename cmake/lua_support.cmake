# The Lua support scripts (src/runtime/lua/support) built into the runtime:
# each build turns the .lua files into SupportScriptSources.inc, so the
# binary's copies are always the files' own text.

set(PELLORIN_LUA_SUPPORT_SCRIPTS frame timer coroutine init)  # in the order they depend on each other
set(pellorin_lua_support_src ${CMAKE_SOURCE_DIR}/src/runtime/lua/support)
set(pellorin_lua_support_inc ${CMAKE_BINARY_DIR}/generated/runtime/lua/SupportScriptSources.inc)
set(pellorin_lua_support_files "")
foreach(name IN LISTS PELLORIN_LUA_SUPPORT_SCRIPTS)
  list(APPEND pellorin_lua_support_files ${pellorin_lua_support_src}/${name}.lua)
endforeach()
string(REPLACE ";" "," pellorin_lua_support_names "${PELLORIN_LUA_SUPPORT_SCRIPTS}")

add_custom_command(
  OUTPUT ${pellorin_lua_support_inc}
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${pellorin_lua_support_src} -DSCRIPTS=${pellorin_lua_support_names}
          -DOUTPUT=${pellorin_lua_support_inc} -P ${CMAKE_SOURCE_DIR}/cmake/EmbedLuaSupport.cmake
  DEPENDS ${pellorin_lua_support_files} ${CMAKE_SOURCE_DIR}/cmake/EmbedLuaSupport.cmake
  COMMENT "Embedding the Lua support scripts"
  VERBATIM)
target_sources(pellorin_runtime PRIVATE ${pellorin_lua_support_inc})
target_include_directories(pellorin_runtime PRIVATE ${CMAKE_BINARY_DIR}/generated)
