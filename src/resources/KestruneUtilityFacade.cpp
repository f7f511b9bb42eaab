// Kestrune.Utility: the facade "AppFacade" and logging.
#include <cstdint>
#include <stdexcept>

#include <fmt/format.h>

#include "framework/BBKeys.h"
#include "framework/Blackboard.h"
#include "resources/KestruneUtility.h"
#include "resources/LuaHelper.h"
#include "resources/LuaMacroCommand.h"
#include "resources/LuaManager.h"
#include "resources/LuaMediator.h"
#include "resources/LuaProxy.h"
#include "resources/Managers.h"
#include "runtime/engine/Debug.h"
#include "runtime/lua/Lua.h"
#include "runtime/mvc/Facade.h"

namespace Kestrune {
namespace {

// Fetched at every call: the facade may be replaced between calls.
std::shared_ptr<mvc::Facade> AppFacade(const char* operation) {
    auto facade = Pellorin::Blackboard::Get<std::shared_ptr<mvc::Facade>>(Pellorin::BBKeys::AppFacade);
    if (!facade)
        throw std::runtime_error(fmt::format("Kestrune.Utility.{}: the Blackboard holds no facade \"{}\"", operation,
                                             Pellorin::BBKeys::AppFacade));
    return facade;
}

// The Lua host without LuaHelper's own complaint when the Managers are missing.
std::shared_ptr<LuaManager> Host() {
    const auto& managers = LuaHelper::managers();
    if (!managers) return nullptr;
    auto host = managers->GetLuaManager();
    return engine::Alive(host) ? host : nullptr;
}

void LogThrough(lua_State* L, void (*log)(std::string_view)) {
    if (!Host()) {
        engine::Debug::LogError("[ERROR] LuaManager != null");
        return;
    }
    Utility::Print(L, [log](const std::string& text) { log(text); });
}

}  // namespace

void Utility::RegisterProxy(const lua::LuaTable& proxyTable, bool isSelf) {
    AppFacade("RegisterProxy")->RegisterProxy(std::make_shared<LuaProxy>(proxyTable, isSelf));
}

void Utility::RegisterProxy(const lua::LuaTable& proxyTable, const lua::LuaTable& dataTable, bool isSelf) {
    AppFacade("RegisterProxy")->RegisterProxy(std::make_shared<LuaProxy>(proxyTable, dataTable, isSelf));
}

lua::LuaTable Utility::RetrieveProxy(const std::string& proxyName) {
    auto proxy = AppFacade("RetrieveProxy")->RetrieveProxy<LuaProxy>(proxyName);
    return proxy ? proxy->ProxyTable() : lua::LuaTable{};
}

void Utility::RemoveProxy(const std::string& proxyName) { (void)AppFacade("RemoveProxy")->RemoveProxy(proxyName); }

bool Utility::HasProxy(const std::string& proxyName) { return AppFacade("HasProxy")->HasProxy(proxyName); }

void Utility::RegisterMediator(const lua::LuaTable& mediatorTable, bool isSelf) {
    (void)AppFacade("RegisterMediator")->RegisterMediator(std::make_shared<LuaMediator>(mediatorTable, isSelf));
}

void Utility::RegisterMediator(const lua::LuaTable& mediatorTable, const lua::LuaTable& viewTable, bool isSelf) {
    (void)AppFacade("RegisterMediator")
        ->RegisterMediator(std::make_shared<LuaMediator>(mediatorTable, viewTable, isSelf));
}

lua::LuaTable Utility::RetrieveMediator(const std::string& mediatorName) {
    auto mediator = AppFacade("RetrieveMediator")->RetrieveMediator<LuaMediator>(mediatorName);
    return mediator ? mediator->MediatorTable() : lua::LuaTable{};
}

void Utility::RemoveMediator(const std::string& mediatorName) {
    (void)AppFacade("RemoveMediator")->RemoveMediator(mediatorName);
}

bool Utility::HasMediator(const std::string& mediatorName) {
    return AppFacade("HasMediator")->HasMediator(mediatorName);
}

void Utility::RegisterCommand(const std::string& notificationName, const lua::LuaTable& commandTable, bool isSelf) {
    AppFacade("RegisterCommand")->RegisterCommand(notificationName, MakeLuaCommandFactory(commandTable, isSelf));
}

void Utility::RemoveCommand(const std::string& notificationName) {
    AppFacade("RemoveCommand")->RemoveCommand(notificationName);
}

bool Utility::HasCommand(const std::string& notificationName) {
    return AppFacade("HasCommand")->HasCommand(notificationName);
}

void Utility::SendNotification(const std::string& notificationName, std::any body) {
    AppFacade("SendNotification")->SendNotification(notificationName, std::move(body));
}

lua::LuaTable Utility::CreateLuaTable() {
    auto host = Host();
    if (!host) return {};
    if (lua::LuaTable table = host->CreateLuaTable()) return table;
    // Before Main has run the scripts' createTable is not there yet; a plain table serves.
    lua_State* L = host->GetLuaStatePtr();
    if (!L || !host->GetLuaEnv()) return {};
    lua_newtable(L);
    lua::LuaTable table(L, -1);
    lua_pop(L, 1);
    return table;
}

int Utility::Print(lua_State* L, const LogCallback& callback) {
    std::string text;
    try {
        const int count = lua_gettop(L);
        for (int i = 1; i <= count; ++i) {
            if (i > 1) text += "    ";
            switch (lua_type(L, i)) {
                case LUA_TSTRING:
                case LUA_TNUMBER: {
                    std::size_t length = 0;
                    // lua_tolstring would turn the number in the slot into a string; copy it first.
                    lua_pushvalue(L, i);
                    const char* chars = lua_tolstring(L, -1, &length);
                    text.append(chars, length);
                    lua_pop(L, 1);
                    break;
                }
                case LUA_TNIL: text += "nil"; break;
                case LUA_TBOOLEAN: text += lua_toboolean(L, i) ? "true" : "false"; break;
                default: {
                    const void* address = lua_topointer(L, i);
                    if (!address) {
                        text += "nil";
                    } else {
                        text += lua_typename(L, lua_type(L, i));
                        text += fmt::format(":0x{:X}", reinterpret_cast<std::uintptr_t>(address));
                    }
                    break;
                }
            }
        }
    } catch (const std::exception& error) {
        throw std::runtime_error(std::string("Kestrune.Utility.Print: ") + error.what());
    }
    if (callback) callback(text);
    return 0;
}

void Utility::Log(lua_State* L) { LogThrough(L, &engine::Debug::Log); }
void Utility::LogWarning(lua_State* L) { LogThrough(L, &engine::Debug::LogWarning); }
void Utility::LogError(lua_State* L) { LogThrough(L, &engine::Debug::LogError); }

}  // namespace Kestrune
