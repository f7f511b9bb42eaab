#pragma once
// Shared set-up of the Kestrune.Utility tests: the real Lua host (Managers
// with its LuaManager, the Utility bindings added to LuaBindings), the
// platform layer with a scripted host, and the facade "AppFacade" in the
// Blackboard. Scripts run in the host's state with Run / Eval.
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "framework/BBKeys.h"
#include "framework/Blackboard.h"
#include "platform/PlatformTest.h"
#include "resources/KestruneUtility.h"
#include "resources/LuaBindings.h"
#include "resources/LuaHelper.h"
#include "resources/LuaManager.h"
#include "resources/Managers.h"
#include "resources/UtilityLua.h"
#include "runtime/lua/Lua.h"
#include "runtime/mvc/Facade.h"
#include "support/LuaStackGuard.h"

namespace utility_test {

class UtilityTest : public testing_support::PlatformTest {
protected:
    UtilityTest() {
        Kestrune::LuaBindings::Add("Kestrune.Utility", &Kestrune::RegisterUtilityLua);
        facade = mvc::Facade::GetInstance(Pellorin::BBKeys::AppFacade);
        Pellorin::Blackboard::Set(Pellorin::BBKeys::AppFacade, facade);
        Kestrune::LuaHelper::SetManagers(std::make_shared<Kestrune::Managers>());
        host_ = Kestrune::LuaHelper::managers()->GetLuaManager();
        const bool ready = RunUntil(
            [&] {
                if (host_->initState() != Kestrune::LuaManager::InitState::Running) return true;
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                return false;
            },
            5000);
        if (!ready || !host_->GetLuaEnv()) ADD_FAILURE() << "the Lua host did not start";
    }
    ~UtilityTest() override {
        if (host_) host_->Close();
        Kestrune::LuaHelper::SetManagers(nullptr);
        mvc::Facade::RemoveCore(Pellorin::BBKeys::AppFacade);
        Kestrune::Utility::ResetForTests();
    }

    lua::LuaState& Lua() { return *host_->GetLuaEnv(); }
    lua_State* L() { return host_->GetLuaEnv()->L(); }

    // Runs a chunk; a failure names the chunk and the last logged error.
    void Run(const std::string& code) {
        testing_support::LuaStackGuard guard(L(), code);
        ASSERT_TRUE(Lua().DoString(code)) << code << "\n" << (log.Errors().empty() ? "" : log.Errors().back());
    }
    // Whether the chunk raised an error (a false answer of DoString).
    bool Fails(const std::string& code) {
        testing_support::LuaStackGuard guard(L(), code);
        return !Lua().DoString(code);
    }
    template <typename T>
    std::optional<T> Eval(const std::string& code) {
        testing_support::LuaStackGuard guard(L(), code);
        return Lua().template Eval<T>(code);
    }

    std::shared_ptr<mvc::Facade> facade;
    std::shared_ptr<Kestrune::LuaManager> host_;
};

}  // namespace utility_test
