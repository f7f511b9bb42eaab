#pragma once
// LuaFunction, LuaTable and LuaRef handles with every conversion they use.
#include "runtime/lua/Callback.h"
#include "runtime/lua/LuaRef.h"
#include "runtime/lua/Stack.h"
#include "runtime/lua/Value.h"
