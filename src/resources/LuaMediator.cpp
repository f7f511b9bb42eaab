/*
 * Lets a Lua table act as a mediator of the facade. The public constructors meet in one that
 * stores the table and fetches its handler, so a notification costs no lookup by name. The other
 * functions are looked up when they are called, and a missing one is passed over. Removal lets
 * both references go, and from then on each entry point finds nothing to call.
 */
#include "resources/LuaMediator.h"

#include <fmt/format.h>

#include "resources/LuaProxy.h"
#include "runtime/engine/Debug.h"

namespace Kestrune {
namespace {

// A nil table becomes an any without a value, not an any holding an empty table, so "no view" can
// be told by has_value().
std::any ViewOf(const lua::LuaTable& viewTable) {
    if (!viewTable) return {};
    return viewTable;
}

}  // namespace

LuaMediator::LuaMediator(const lua::LuaTable& mediatorTable, bool isSelf)
    : LuaMediator(LuaTableName(mediatorTable, "Lua mediator"), mediatorTable, lua::LuaTable{}, isSelf) {}

LuaMediator::LuaMediator(const lua::LuaTable& mediatorTable, const lua::LuaTable& viewTable, bool isSelf)
    : LuaMediator(LuaTableName(mediatorTable, "Lua mediator"), mediatorTable, viewTable, isSelf) {}

LuaMediator::LuaMediator(std::string mediatorName, const lua::LuaTable& mediatorTable,
                         const lua::LuaTable& viewTable, bool isSelf)
    : mvc::Mediator(std::move(mediatorName), ViewOf(viewTable)), isSelf_(isSelf), mediatorTable_(mediatorTable) {
    // The constructor that takes a name also accepts an empty table; the mediator then exists but
    // answers nothing.
    if (mediatorTable_) {
        handleNotificationFunc_ = mediatorTable_.GetFunction("HandleNotification");
        // Binding the table here lets HandleNotification pass just name and body in both modes.
        if (isSelf_ && handleNotificationFunc_) handleNotificationFunc_ = handleNotificationFunc_.WithSelf(mediatorTable_);
    }
}

void LuaMediator::CallOptional(const char* key) const {
    if (!mediatorTable_) return;
    lua::LuaFunction function = mediatorTable_.GetFunction(key);
    if (!function) return;
    if (isSelf_)
        function.Call(mediatorTable_);
    else
        function.Call();
}

std::vector<std::string> LuaMediator::ListNotificationInterests() {
    std::vector<std::string> interests;
    if (!mediatorTable_) return interests;
    lua::LuaFunction function = mediatorTable_.GetFunction("ListNotificationInterests");
    if (!function) return interests;
    if (isSelf_) function = function.WithSelf(mediatorTable_);
    std::optional<lua::LuaTable> names = function.Call<lua::LuaTable>();
    if (!names || !*names) return interests;
    const std::size_t count = names->Length();
    for (std::size_t index = 0; index < count; ++index) {
        // Lua arrays start at 1: index 0 reads key 1, while the log below reports index 0.
        const int key = static_cast<int>(index + 1);
        std::optional<std::string> name;
        // The type is checked before reading, so a number such as 7 is refused instead of being
        // taken as text.
        if (names->TypeOf(key) == lua::Type::String) name = names->Get<std::string>(key);
        if (!name || name->empty()) {
            engine::Debug::LogError(fmt::format(
                "[ERROR] Notification name is null or empty! {} ListNotificationInterests index: {}.",
                mediatorTable_.Get<std::string>("Name").value_or(MediatorName()), index));
            continue;
        }
        interests.push_back(std::move(*name));
    }
    return interests;
}

void LuaMediator::HandleNotification(mvc::INotification& notification) {
    if (handleNotificationFunc_) handleNotificationFunc_.Call(notification.Name(), notification.Body());
}

void LuaMediator::OnRegister() { CallOptional("OnRegister"); }

void LuaMediator::OnRemove() {
    // The call must come before the resets, because CallOptional does nothing once the table is
    // empty.
    CallOptional("OnRemove");
    handleNotificationFunc_.Reset();
    mediatorTable_.Reset();
}

}  // namespace Kestrune
