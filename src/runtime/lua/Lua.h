#pragma once
// The Lua binding layer in one include: the state, registration, handles,
// conversions, callbacks and the frame driver.
#include "runtime/lua/Callback.h"
#include "runtime/lua/FileLoader.h"
#include "runtime/lua/LuaFrameDriver.h"
#include "runtime/lua/LuaRef.h"
#include "runtime/lua/LuaState.h"
#include "runtime/lua/Registration.h"
#include "runtime/lua/Stack.h"
#include "runtime/lua/SupportScripts.h"
#include "runtime/lua/Value.h"
