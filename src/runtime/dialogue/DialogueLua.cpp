/*
 * Holds the changing dialogue state in one Lua state: global tables are seeded from databases,
 * read and written both by C++ accessors and by conversation code, and turned into JSON and back.
 * Accessors convert names with ToTableIndex, so "Find the key" and "Find_the_key" reach the same
 * value. Code texts pass through Compiled, which caches a registry reference, and then Call, which
 * logs Lua errors instead of passing them on. Watches notice changes only when CheckWatches runs.
 * The Lua stack is shared by all of this, so each method must leave it balanced; PushTable,
 * PushElement and a successful Call leave their results for the caller to pop.
 */
#include "runtime/dialogue/DialogueLua.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "runtime/dialogue/Localization.h"
#include "runtime/dialogue/QuestLog.h"
#include "runtime/engine/Debug.h"

namespace dialogue {

namespace {

// The constructor, ClearTables, SaveState and LoadState all walk this list, while AddDatabase
// fills each table in a block of its own. "Variable" is the odd one: it holds values directly,
// whereas the others hold one table of fields per element.
const char* const kTables[] = {"Variable", "Actor", "Item", "Location"};
// What a conversation's code must not reach: the program beyond the dialogue state.
const char* const kRemovedGlobals[] = {"os",       "io",     "package", "debug", "require", "load",
                                       "loadstring", "loadfile", "dofile", "module", "jit", "ffi", "newproxy"};

// A function-local static is built on first use, so Instance() does not depend on the
// initialisation order of other globals.
std::unique_ptr<DialogueLua>& InstanceSlot() {
    static std::unique_ptr<DialogueLua> instance;
    return instance;
}

// A field without a value (monostate) matches none of the three types and becomes nil.
lua::Value ToValue(const FieldValue& value) {
    if (auto* b = std::get_if<bool>(&value)) return lua::Value(*b);
    if (auto* d = std::get_if<double>(&value)) return lua::Value(*d);
    if (auto* s = std::get_if<std::string>(&value)) return lua::Value(*s);
    return lua::Value();
}

// Passes the length explicitly because a string_view need not end in a zero byte.
void PushText(lua_State* L, std::string_view text) { lua_pushlstring(L, text.data(), text.size()); }

// Sets t[key] = value on the table at index unless it already holds a value.
void SetDefault(lua_State* L, int table, std::string_view key, const lua::Value& value) {
    // The table index must be absolute: the key pushed here would shift a relative index such as
    // -1 onto the wrong slot. Raw access keeps metamethods that a script may have set from
    // running.
    PushText(L, key);
    lua_rawget(L, table);
    const bool present = !lua_isnil(L, -1);
    lua_pop(L, 1);
    if (present || value.IsNil()) return;
    PushText(L, key);
    lua::detail::PushValue(L, value);
    lua_rawset(L, table);
}

// Pushes tables[element], creating it when missing.
void PushElement(lua_State* L, int table, std::string_view element) {
    // Needs an absolute table index too, and leaves exactly one value, the element's table, on the
    // stack. A plain value found under the key is replaced by a new table.
    const std::string key = ToTableIndex(element);
    PushText(L, key);
    lua_rawget(L, table);
    if (lua_istable(L, -1)) return;
    lua_pop(L, 1);
    lua_newtable(L);
    PushText(L, key);
    lua_pushvalue(L, -2);
    lua_rawset(L, table);
}

// Sets keep to false for whatever JSON cannot carry here: nil, tables, functions, userdata, and
// the numbers infinity and NaN. The null returned in that case is a filler, so callers must look
// at keep first.
nlohmann::json ScalarJson(lua_State* L, int index, bool& keep) {
    keep = true;
    switch (lua_type(L, index)) {
        case LUA_TBOOLEAN: return lua_toboolean(L, index) != 0;
        case LUA_TNUMBER: {
            const double number = lua_tonumber(L, index);
            if (!std::isfinite(number)) break;
            return number;
        }
        case LUA_TSTRING: {
            std::size_t size = 0;
            const char* text = lua_tolstring(L, index, &size);
            return std::string(text, size);
        }
        default: break;
    }
    keep = false;
    return nullptr;
}

// Pushes exactly one value on true and nothing on false; LoadState counts on this when it pops
// only the key after a refusal. Integers and fractions alike arrive as Lua numbers.
bool PushJsonScalar(lua_State* L, const nlohmann::json& value) {
    if (value.is_boolean()) lua_pushboolean(L, value.get<bool>() ? 1 : 0);
    else if (value.is_number()) lua_pushnumber(L, value.get<double>());
    else if (value.is_string()) PushText(L, value.get_ref<const std::string&>());
    else return false;
    return true;
}

}  // namespace

// A value outside 0 to 2 comes back as its digits, so 7 gives "7".
std::string FrequencyName(int frequency) {
    switch (frequency) {
        case 0: return "EveryUpdate";
        case 1: return "EveryDialogueEntry";
        case 2: return "EndOfConversation";
        default: return std::to_string(frequency);
    }
}

// The tables exist from the start, though empty, so a script can index Variable or Actor before
// any database has been added.
DialogueLua::DialogueLua() {
    lua_State* L = lua_.L();
    for (const char* name : kRemovedGlobals) {
        lua_pushnil(L);
        lua_setglobal(L, name);
    }
    // string.dump would hand out bytecode; nothing here needs it.
    lua_getglobal(L, "string");
    // The "string" library must still be a table at this point: were it listed among the removed
    // globals, setting a field on nil would raise a Lua error outside any protected call.
    lua_pushnil(L);
    lua_setfield(L, -2, "dump");
    lua_pop(L, 1);
    for (const char* table : kTables) {
        lua_newtable(L);
        lua_setglobal(L, table);
    }
}

DialogueLua::~DialogueLua() = default;

DialogueLua& DialogueLua::Instance() {
    auto& slot = InstanceSlot();
    if (!slot) {
        // The slot is filled before the quest functions are registered, so a call to Instance()
        // during registration finds this object instead of building a second one.
        slot = std::make_unique<DialogueLua>();
        QuestLog::RegisterLuaFunctions(*slot);
    }
    return *slot;
}

// References obtained from Instance() dangle after this. The next Instance() call starts with
// empty tables and only the quest functions registered, so databases, watches and other functions
// have to be added again.
void DialogueLua::ResetInstance() { InstanceSlot().reset(); }

// Chunks already compiled look globals up by name at each run, so a cached script that calls the
// removed function raises an error from then on.
void DialogueLua::UnregisterFunction(std::string_view name) {
    lua_State* L = lua_.L();
    PushText(L, name);
    lua_pushnil(L);
    lua_rawset(L, LUA_GLOBALSINDEX);
}

// Lifts one value out of a global table and then drops that table, which makes the module name a
// mere staging place. The module must be a table when this is called, since lua_rawget does not
// check, and anything else stored in it is no longer reachable through that global.
void DialogueLua::MoveToGlobal(const std::string& module, std::string_view name) {
    lua_State* L = lua_.L();
    lua_getglobal(L, module.c_str());
    PushText(L, name);
    lua_rawget(L, -2);
    PushText(L, name);
    // Slides the name under the value, giving module, name, value from the bottom up, the order
    // lua_rawset expects; it pops the last two and leaves the module.
    lua_insert(L, -2);
    lua_rawset(L, LUA_GLOBALSINDEX);
    lua_pop(L, 1);
    lua_pushnil(L);
    lua_setglobal(L, module.c_str());
}

// Leaves the table on top of the stack. Even the const readers can therefore create an empty
// global table as a side effect.
void DialogueLua::PushTable(lua_State* L, std::string_view table) const {
    PushText(L, table);
    lua_rawget(L, LUA_GLOBALSINDEX);
    if (lua_istable(L, -1)) return;
    // A script replaced or removed the table: give it back empty.
    lua_pop(L, 1);
    lua_newtable(L);
    PushText(L, table);
    lua_pushvalue(L, -2);
    lua_rawset(L, LUA_GLOBALSINDEX);
}

void DialogueLua::AddDatabase(const DialogueDatabase& database) {
    lua_State* L = lua_.L();
    const int top = lua_gettop(L);
    PushTable(L, "Variable");
    const int variables = lua_gettop(L);
    // Only missing variables are set, so the first database to define a name wins, and values
    // restored by LoadState or changed by a script survive a later AddDatabase.
    for (const Variable& variable : database.variables)
        SetDefault(L, variables, ToTableIndex(variable.name), ToValue(variable.initialValue));

    auto addFields = [&](int element, const Fields& fields) {
        for (const auto& [field, value] : fields) SetDefault(L, element, ToTableIndex(field), ToValue(value));
    };
    PushTable(L, "Actor");
    const int actors = lua_gettop(L);
    for (const Actor& actor : database.actors) {
        PushElement(L, actors, actor.name);
        const int element = lua_gettop(L);
        // The built-in fields go in before the free-form ones. As SetDefault never overwrites, a
        // database field called "Name" or "IsPlayer" cannot replace them.
        SetDefault(L, element, "Name", lua::Value(actor.name));
        SetDefault(L, element, "IsPlayer", lua::Value(actor.isPlayer));
        // An empty portrait is left out rather than stored as "", which lets a "Portrait" entry
        // among the actor's own fields supply the value below.
        if (!actor.portrait.empty()) SetDefault(L, element, "Portrait", lua::Value(actor.portrait));
        addFields(element, actor.fields);
        // Drops the element's table so that the stack does not grow with the number of actors.
        lua_settop(L, actors);
    }
    PushTable(L, "Item");
    const int items = lua_gettop(L);
    for (const Item& item : database.items) {
        PushElement(L, items, item.name);
        const int element = lua_gettop(L);
        SetDefault(L, element, "Name", lua::Value(item.name));
        SetDefault(L, element, "IsItem", lua::Value(!item.isQuest));
        if (item.isQuest) {
            SetDefault(L, element, "State", lua::Value(item.state));
            SetDefault(L, element, "Group", lua::Value(item.group));
            SetDefault(L, element, "EntryCount", lua::Value(static_cast<double>(item.entryStates.size())));
            // Entries count from 1 in Lua: two entry states give EntryCount 2 with Entry1State and
            // Entry2State, taken from indices 0 and 1.
            for (std::size_t i = 0; i < item.entryStates.size(); ++i)
                SetDefault(L, element, fmt::format("Entry{}State", i + 1), lua::Value(item.entryStates[i]));
        }
        addFields(element, item.fields);
        lua_settop(L, items);
    }
    PushTable(L, "Location");
    const int locations = lua_gettop(L);
    for (const Location& location : database.locations) {
        PushElement(L, locations, location.name);
        const int element = lua_gettop(L);
        SetDefault(L, element, "Name", lua::Value(location.name));
        addFields(element, location.fields);
        lua_settop(L, locations);
    }
    lua_settop(L, top);
}

// Installs new tables instead of emptying the old ones. Compiled chunks see them at their next run
// because they look the names up again; a reference a script stored elsewhere still points to the
// old table. Watches keep their last values, so a later check can report the clearing as a change.
void DialogueLua::ClearTables() {
    lua_State* L = lua_.L();
    for (const char* table : kTables) {
        lua_newtable(L);
        lua_setglobal(L, table);
    }
}

// An unknown variable reads as nil.
lua::Value DialogueLua::GetVariable(std::string_view variable) const {
    return GetTableField("Variable", {}, variable);
}

void DialogueLua::SetVariable(std::string_view variable, const lua::Value& value) {
    SetTableField("Variable", {}, variable, value);
}

// An empty element addresses the table itself (the variables).
lua::Value DialogueLua::GetTableField(std::string_view table, std::string_view element, std::string_view field) const {
    lua_State* L = lua_.L();
    const int top = lua_gettop(L);
    PushTable(L, table);
    if (!element.empty()) {
        PushText(L, ToTableIndex(element));
        lua_rawget(L, -2);
        // A missing element ends the read here; indexing it with lua_rawget would be invalid
        // because that call requires a table.
        if (!lua_istable(L, -1)) {
            lua_settop(L, top);
            return {};
        }
    }
    PushText(L, ToTableIndex(field));
    lua_rawget(L, -2);
    lua::Value value;
    try {
        value = lua::detail::ReadValue(L, -1);
    } catch (const std::exception&) {
        // Functions and userdata have no copy outside the state: they read as nil.
    }
    lua_settop(L, top);
    return value;
}

void DialogueLua::SetTableField(std::string_view table, std::string_view element, std::string_view field,
                                const lua::Value& value) {
    lua_State* L = lua_.L();
    const int top = lua_gettop(L);
    PushTable(L, table);
    if (!element.empty()) {
        // The stack was at top before PushTable, so top + 1 is the absolute index of the table.
        PushElement(L, top + 1, element);
        PushText(L, "Name");
        lua_rawget(L, -2);
        const bool named = !lua_isnil(L, -1);
        lua_pop(L, 1);
        // Keeps the unconverted text of a newly created element, which its key has lost: "Find the
        // key" is stored under Find_the_key, and ElementNames reads "Name" to give the text back.
        if (!named) {
            PushText(L, "Name");
            PushText(L, element);
            lua_rawset(L, -3);
        }
    }
    PushText(L, ToTableIndex(field));
    lua::detail::PushValue(L, value);
    // Storing nil removes the field, though an element created above stays.
    lua_rawset(L, -3);
    lua_settop(L, top);
}

// Counts only elements that are tables, so a plain value stored in "Variable" is not found.
bool DialogueLua::HasElement(std::string_view table, std::string_view element) const {
    lua_State* L = lua_.L();
    const int top = lua_gettop(L);
    PushTable(L, table);
    PushText(L, ToTableIndex(element));
    lua_rawget(L, -2);
    const bool found = lua_istable(L, -1);
    lua_settop(L, top);
    return found;
}

std::vector<std::string> DialogueLua::ElementNames(std::string_view table) const {
    lua_State* L = lua_.L();
    const int top = lua_gettop(L);
    PushTable(L, table);
    std::vector<std::pair<std::string, std::string>> keyed;
    lua_pushnil(L);
    while (lua_next(L, top + 1) != 0) {
        // The type of the key is tested before lua_tostring, which would turn a numeric key into a
        // string in place and confuse the next lua_next.
        if (lua_type(L, -2) == LUA_TSTRING && lua_istable(L, -1)) {
            std::string key = lua_tostring(L, -2);
            lua_getfield(L, -1, "Name");
            // An element whose "Name" is missing or not a string is listed by its key.
            std::string name = lua_type(L, -1) == LUA_TSTRING ? lua_tostring(L, -1) : key;
            lua_pop(L, 1);
            keyed.emplace_back(std::move(key), std::move(name));
        }
        lua_pop(L, 1);
    }
    lua_settop(L, top);
    // Lua gives no fixed order of traversal; sorting by key makes the result repeatable. The order
    // follows the keys, not the names returned.
    std::sort(keyed.begin(), keyed.end());
    std::vector<std::string> names;
    names.reserve(keyed.size());
    for (auto& [key, name] : keyed) names.push_back(std::move(name));
    return names;
}

// With language "de", "Description" becomes "Description_de"; without a language the field name is
// unchanged. Characters such as the "-" in "pt-BR" turn into "_" later, when the accessor converts
// the name.
std::string DialogueLua::LocalizedFieldName(std::string_view field) {
    const std::string code = Localization::language();
    if (code.empty()) return std::string(field);
    return std::string(field) + "_" + code;
}

lua::Value DialogueLua::GetLocalizedTableField(std::string_view table, std::string_view element,
                                               std::string_view field) const {
    lua::Value localized = GetTableField(table, element, LocalizedFieldName(field));
    const std::string* text = localized.AsString();
    // An empty translation counts as missing and falls back to the plain field, whereas false and
    // 0 are real values and are returned.
    if (!localized.IsNil() && !(text && text->empty())) return localized;
    return GetTableField(table, element, field);
}

// With no language set this writes the plain field itself.
void DialogueLua::SetLocalizedTableField(std::string_view table, std::string_view element, std::string_view field,
                                         const lua::Value& value) {
    SetTableField(table, element, LocalizedFieldName(field), value);
}

namespace {
// Differs from LUA_REFNIL (-1), used here for code that failed to compile, and from the positive
// references luaL_ref gives to chunks.
constexpr int kBlankRef = -3;  // a text of white space only: true / nothing to run
bool IsBlank(std::string_view code) { return code.find_first_not_of(" \t\r\n") == std::string_view::npos; }
}  // namespace

// Looks in a small front table indexed by the text's address, then in the map for this kind, and
// compiles only when both miss. Each kind has its own cache because the same text compiles
// differently: the condition "x > 1" becomes "return x > 1", while a script is taken as it stands.
// The mask works as a remainder only if kFrontSlots is a power of two, and the shift leaves eight
// bits, enough for 256 slots.
int DialogueLua::Compiled(std::string_view code, ChunkKind kind, std::string_view context) {
    const int k = static_cast<int>(kind);
    FrontSlot& slot =
        front_[k][((reinterpret_cast<std::uintptr_t>(code.data()) * 0x9E3779B97F4A7C15ull) >> 56) & (kFrontSlots - 1)];
    // An equal address is not enough, since a buffer may since hold another text; the comparison
    // with the cached text settles it.
    if (slot.data == code.data() && slot.text && *slot.text == code) return slot.ref;

    auto& cache = compiled_[k];
    auto it = cache.find(code);
    if (it == cache.end()) {
        int ref = kBlankRef;
        if (!IsBlank(code)) {
            lua_State* L = lua_.L();
            const std::string source = kind == ChunkKind::Script ? std::string(code) : "return " + std::string(code);
            // A failure is cached like a success, so a broken text is logged once per kind, with
            // the context of its first use, and not compiled again.
            ref = LUA_REFNIL;
            if (luaL_loadbuffer(L, source.data(), source.size(), "=dialogue") == 0) {
                ref = luaL_ref(L, LUA_REGISTRYINDEX);
            } else {
                const char* message = lua_tostring(L, -1);
                engine::Debug::LogError(fmt::format("[ERROR] dialogue Lua, {}: {} `{}` does not compile: {}", context,
                                                    kind == ChunkKind::Script ? "script" : "condition", code,
                                                    message ? message : "unknown error"));
                lua_pop(L, 1);
            }
        }
        it = cache.emplace(std::string(code), ref).first;
    }
    // The slot points at the key inside the map, so the cache must be a container whose keys stay
    // in place while it grows.
    slot = FrontSlot{code.data(), &it->first, it->second};
    return it->second;
}

// On true, the requested number of results is on the stack for the caller to pop; on false nothing
// is left there.
bool DialogueLua::Call(int ref, int results, std::string_view code, std::string_view context) {
    lua_State* L = lua_.L();
    lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
    if (lua_pcall(L, 0, results, 0) == 0) return true;
    const char* message = lua_tostring(L, -1);
    engine::Debug::LogError(fmt::format("[ERROR] dialogue Lua, {}: `{}` raised an error: {}", context, code,
                                        message ? message : "(error object is not a text)"));
    lua_pop(L, 1);
    return false;
}

// Blank code counts as true, but code that fails to compile or raises an error counts as false.
// Lua's own notion of truth applies: only nil and false fail, so a condition yielding 0 or ""
// holds.
bool DialogueLua::IsTrue(std::string_view condition, std::string_view context) {
    if (condition.empty()) return true;
    const int ref = Compiled(condition, ChunkKind::Condition, context);
    if (ref == kBlankRef) return true;
    if (ref == LUA_REFNIL) return false;
    lua_State* L = lua_.L();
    if (!Call(ref, 1, condition, context)) return false;
    const bool result = lua_toboolean(L, -1) != 0;
    lua_pop(L, 1);
    return result;
}

// An error stops the script midway, and changes it made before that point remain.
bool DialogueLua::RunScript(std::string_view script, std::string_view context) {
    if (script.empty()) return true;
    const int ref = Compiled(script, ChunkKind::Script, context);
    if (ref == kBlankRef) return true;
    if (ref == LUA_REFNIL) return false;
    return Call(ref, 0, script, context);
}

// Nil can mean blank code, a failure, a value that cannot be copied out of Lua, or a true nil
// result; callers cannot tell these apart.
lua::Value DialogueLua::Evaluate(std::string_view expression, std::string_view context) {
    const int ref = Compiled(expression, ChunkKind::Expression, context);
    if (ref == LUA_REFNIL || ref == kBlankRef) return {};
    lua_State* L = lua_.L();
    if (!Call(ref, 1, expression, context)) return {};
    lua::Value value;
    try {
        value = lua::detail::ReadValue(L, -1);
    } catch (const std::exception&) {
    }
    lua_pop(L, 1);
    return value;
}

int DialogueLua::AddWatch(std::string_view expression, LuaWatchFrequency frequency, WatchHandler handler) {
    Watch watch{nextWatchId_++, std::string(expression), frequency, std::move(handler), {}};
    // The present value is the baseline, so the handler is not called for it, only for a later
    // difference.
    watch.last = Evaluate(expression, "watched expression");
    watches_.push_back(std::move(watch));
    return watches_.back().id;
}

void DialogueLua::RemoveWatch(int watchId) {
    std::erase_if(watches_, [&](const Watch& watch) { return watch.id == watchId; });
}

void DialogueLua::CheckWatches(LuaWatchFrequency frequency) {
    // Handlers may add or remove watches: walk the ids as they were.
    std::vector<int> ids;
    for (const Watch& watch : watches_)
        if (watch.frequency == frequency) ids.push_back(watch.id);
    for (int id : ids) {
        auto it = std::find_if(watches_.begin(), watches_.end(), [&](const Watch& watch) { return watch.id == id; });
        // An earlier handler in this round may have removed the watch. Watches added during the
        // round are not in ids and wait for the next check.
        if (it == watches_.end()) continue;
        lua::Value value = Evaluate(it->expression, "watched expression");
        if (value == it->last) continue;
        // Stored before the handler runs, so a nested CheckWatches from inside it does not report
        // the same change again.
        it->last = value;
        // The handler is copied because it may remove its own watch or add others, which can
        // destroy or move the stored one while it is running.
        WatchHandler handler = it->handler;
        if (handler) handler(value);
    }
}

// Writes string keys with boolean, finite number or string values; other entries are left out. A
// Variable table holding x = 3 and a nested table t is saved as {"x":3.0}. Elements keep one level
// of fields, and an element with nothing to save still appears as an empty object.
std::string DialogueLua::SaveState() const {
    lua_State* L = lua_.L();
    const int top = lua_gettop(L);
    nlohmann::json root = nlohmann::json::object();
    root["format"] = 1;
    for (const char* name : kTables) {
        PushTable(L, name);
        const int table = lua_gettop(L);
        nlohmann::json out = nlohmann::json::object();
        const bool variables = std::string_view(name) == "Variable";
        lua_pushnil(L);
        while (lua_next(L, table) != 0) {
            if (lua_type(L, -2) == LUA_TSTRING) {
                const std::string key = lua_tostring(L, -2);
                if (variables) {
                    bool keep = false;
                    nlohmann::json value = ScalarJson(L, -1, keep);
                    if (keep) out[key] = std::move(value);
                } else if (lua_istable(L, -1)) {
                    nlohmann::json fields = nlohmann::json::object();
                    const int element = lua_gettop(L);
                    lua_pushnil(L);
                    while (lua_next(L, element) != 0) {
                        if (lua_type(L, -2) == LUA_TSTRING) {
                            bool keep = false;
                            nlohmann::json value = ScalarJson(L, -1, keep);
                            if (keep) fields[lua_tostring(L, -2)] = std::move(value);
                        }
                        lua_pop(L, 1);
                    }
                    out[key] = std::move(fields);
                }
            }
            // Pops the value but leaves the key, which lua_next needs to find the next pair.
            lua_pop(L, 1);
        }
        root[name] = std::move(out);
        lua_settop(L, top);
    }
    return root.dump();
}

// All checks that can refuse the text come before the first change to Lua, so on false the current
// state is untouched. On success the four tables are replaced, not merged: a table absent from the
// text ends up empty. Running AddDatabase afterwards fills in defaults the save lacks, while
// running it only beforehand loses them.
bool DialogueLua::LoadState(std::string_view text, std::string& error) {
    nlohmann::json root;
    try {
        root = nlohmann::json::parse(text.begin(), text.end());
    } catch (const nlohmann::json::exception& problem) {
        error = std::string("not valid JSON (") + problem.what() + ")";
        return false;
    }
    if (!root.is_object() || !root.contains("format") || root["format"] != 1) {
        error = "not a saved dialogue state (no \"format\": 1)";
        return false;
    }
    for (const char* name : kTables) {
        auto it = root.find(name);
        if (it != root.end() && !it->is_object()) {
            error = std::string("\"") + name + "\" must be an object";
            return false;
        }
    }
    lua_State* L = lua_.L();
    const int top = lua_gettop(L);
    for (const char* name : kTables) {
        lua_newtable(L);
        const int table = lua_gettop(L);
        auto it = root.find(name);
        if (it != root.end()) {
            const bool variables = std::string_view(name) == "Variable";
            for (auto entry = it->begin(); entry != it->end(); ++entry) {
                // Keys are used as saved, without ToTableIndex. The key goes on the stack before
                // its value is known to be usable, so each skipped entry has to pop it again.
                PushText(L, entry.key());
                if (variables) {
                    if (!PushJsonScalar(L, entry.value())) {
                        lua_pop(L, 1);
                        continue;
                    }
                } else {
                    // A malformed element is skipped without failing the load: in "Actor": {"Bob":
                    // 5}, Bob is dropped and the other actors still load.
                    if (!entry->is_object()) {
                        lua_pop(L, 1);
                        continue;
                    }
                    lua_newtable(L);
                    for (auto field = entry->begin(); field != entry->end(); ++field) {
                        PushText(L, field.key());
                        if (PushJsonScalar(L, field.value())) lua_rawset(L, -3);
                        else lua_pop(L, 1);
                    }
                }
                lua_rawset(L, table);
            }
        }
        // The table becomes visible to scripts only once it is filled; this call also pops it.
        lua_setglobal(L, name);
    }
    lua_settop(L, top);
    return true;
}

}  // namespace dialogue
