#pragma once
// A mediator of the facade written in Lua: a table with "Name" (the mediator
// name) and the optional functions ListNotificationInterests (answers an
// array of notification names), HandleNotification(name, body), OnRegister
// and OnRemove. With isSelf every call passes the table first. The handler
// is looked up once, when the mediator is made. Scripts register one with
// Kestrune.Utility.RegisterMediator.
#include <string>
#include <vector>

#include "runtime/lua/LuaRef.h"
#include "runtime/mvc/Mediator.h"

namespace Kestrune {

class LuaMediator : public mvc::Mediator {
public:
    // The name comes from the table's "Name" (std::invalid_argument without
    // it); the view table (when given) becomes the view component, as a lua::LuaTable.
    LuaMediator(const lua::LuaTable& mediatorTable, bool isSelf);
    LuaMediator(const lua::LuaTable& mediatorTable, const lua::LuaTable& viewTable, bool isSelf);
    LuaMediator(std::string mediatorName, const lua::LuaTable& mediatorTable, const lua::LuaTable& viewTable,
                bool isSelf);

    // Empty once the mediator was removed.
    [[nodiscard]] const lua::LuaTable& MediatorTable() const { return mediatorTable_; }
    [[nodiscard]] bool isSelf() const { return isSelf_; }

    // The texts of the answered array in index order; an entry that is no
    // text or is empty is logged and left out.
    [[nodiscard]] std::vector<std::string> ListNotificationInterests() override;
    void HandleNotification(mvc::INotification& notification) override;
    void OnRegister() override;
    // Calls the table's OnRemove, then lets the table and the handler go.
    void OnRemove() override;

private:
    void CallOptional(const char* key) const;

    bool isSelf_;
    lua::LuaTable mediatorTable_;
    lua::LuaFunction handleNotificationFunc_;
};

}  // namespace Kestrune
