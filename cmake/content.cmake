# Packs the module sources under content/modules into the resource-server tree
# (build/server) and copies the launch module into build/streaming-assets, so
# every build runs on fresh content. Re-runs when a content file, the Lua
# support scripts or the packer change.

set(PELLORIN_LAUNCH_MODULE "Garden" CACHE STRING "Module copied into the streaming-assets folder for the first start")
set(PELLORIN_MODULES_DIR ${CMAKE_SOURCE_DIR}/content/modules)
set(PELLORIN_SERVER_DIR ${CMAKE_BINARY_DIR}/server)
set(PELLORIN_STREAMING_ASSETS_DIR ${CMAKE_BINARY_DIR}/streaming-assets)
set(PELLORIN_LUA_SUPPORT_DIR ${CMAKE_SOURCE_DIR}/src/runtime/lua/support)

# Folders are inputs too, so removing a file (which changes its folder) re-packs.
file(GLOB_RECURSE PELLORIN_CONTENT_INPUTS LIST_DIRECTORIES true CONFIGURE_DEPENDS ${PELLORIN_MODULES_DIR}/*)
set(pellorin_pack_args --content ${PELLORIN_MODULES_DIR} --out ${PELLORIN_SERVER_DIR})
if(EXISTS ${PELLORIN_MODULES_DIR}/${PELLORIN_LAUNCH_MODULE})
  list(APPEND pellorin_pack_args
    --streaming-assets ${PELLORIN_STREAMING_ASSETS_DIR} --launch-module ${PELLORIN_LAUNCH_MODULE})
endif()
if(IS_DIRECTORY ${PELLORIN_LUA_SUPPORT_DIR})
  file(GLOB_RECURSE pellorin_lua_support LIST_DIRECTORIES true CONFIGURE_DEPENDS ${PELLORIN_LUA_SUPPORT_DIR}/*)
  list(APPEND PELLORIN_CONTENT_INPUTS ${PELLORIN_LUA_SUPPORT_DIR} ${pellorin_lua_support})
  list(APPEND pellorin_pack_args --lua-support ${PELLORIN_LUA_SUPPORT_DIR}/..)  # packed as support/*.lua, the names require uses
endif()
if(IS_DIRECTORY ${PELLORIN_MODULES_DIR})
  list(APPEND PELLORIN_CONTENT_INPUTS ${PELLORIN_MODULES_DIR})
endif()

set(pellorin_content_stamp ${CMAKE_BINARY_DIR}/content.stamp)
add_custom_command(
  OUTPUT ${pellorin_content_stamp}
  COMMAND pellorin-pack ${pellorin_pack_args}
  COMMAND ${CMAKE_COMMAND} -E touch ${pellorin_content_stamp}
  DEPENDS pellorin-pack ${PELLORIN_CONTENT_INPUTS}
  COMMENT "Packing content/modules into ${PELLORIN_SERVER_DIR}"
  VERBATIM)
add_custom_target(pellorin_content ALL DEPENDS ${pellorin_content_stamp})
add_dependencies(pellorin pellorin_content)

# The test target is declared after this file is read.
function(pellorin_content_add_test_dependency)
  if(TARGET pellorin_tests)
    add_dependencies(pellorin_tests pellorin_content)
  endif()
endfunction()
cmake_language(DEFER CALL pellorin_content_add_test_dependency)
