#pragma once
// LuaTable with every conversion it uses (see LuaRef.h).
#include "runtime/lua/LuaFunction.h"
