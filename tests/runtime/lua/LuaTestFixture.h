#pragma once
// Shared fixture of the Lua binding tests: a fresh state, a capturing log and
// stack-checked helpers for running code and reading results.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "runtime/lua/Lua.h"
#include "support/CapturedLog.h"
#include "support/LuaStackGuard.h"

namespace lua_test {

class LuaTest : public ::testing::Test {
protected:
    // Runs code; a Lua error fails the test with the logged message.
    void Run(std::string_view code) {
        testing_support::LuaStackGuard guard(lua.L(), std::string(code));
        if (!lua.DoString(code)) ADD_FAILURE() << "Lua code failed: " << code << "\n" << LastError();
    }
    // Runs code that must return one value of type R.
    template <typename R>
    R Eval(std::string_view code) {
        testing_support::LuaStackGuard guard(lua.L(), std::string(code));
        std::optional<R> result = lua.Eval<R>(code);
        if (!result) {
            ADD_FAILURE() << "Lua code gave no result: " << code << "\n" << LastError();
            return R{};
        }
        return *result;
    }
    // The error message of code that must fail: code is the body of a function run with pcall.
    std::string ErrorOf(std::string_view code) {
        std::string chunk = "local ok, err = pcall(function() ";
        chunk += code;
        chunk += " end) if ok then return '(no error)' end return tostring(err)";
        return Eval<std::string>(chunk);
    }
    [[nodiscard]] std::string LastError() const {
        auto errors = log.Errors();
        return errors.empty() ? std::string("(nothing logged)") : errors.back();
    }

    testing_support::CapturedLog log;
    lua::LuaState lua;
    testing_support::LuaStackGuard guard{lua.L(), "over the whole test"};
};

}  // namespace lua_test
