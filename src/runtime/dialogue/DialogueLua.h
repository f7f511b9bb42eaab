#pragma once
// The dialogue Lua: a LuaJIT state of its own, apart from the module host,
// holding the dialogue variables (table "Variable"), the tables "Actor",
// "Item" (items and quests) and "Location", the host functions the game
// registers by name, and the watched expressions. Conditions and scripts of
// the databases run here and only here: the state has no os, io, package or
// debug library and no way to load code (load, loadstring, loadfile, dofile,
// require are absent).
//
// Table elements are keyed by ToTableIndex(name) ("Find the key" ->
// Item.Find_the_key); each element holds "Name" and its fields. Localized
// variants of a field are stored beside it as field + "_" + language code.
//
// Conditions ("Variable.gold > 3") and scripts ("Variable.gold = 0") are
// compiled on first use and kept for the life of the state, keyed by their
// text. A condition or script that does not compile, or raises, is logged
// with the context the caller names and counts as false / is skipped.
// Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "runtime/dialogue/Database.h"
#include "runtime/lua/Lua.h"

namespace dialogue {

// When a watched expression is checked.
enum class LuaWatchFrequency : std::uint8_t { EveryUpdate = 0, EveryDialogueEntry = 1, EndOfConversation = 2 };
// "EveryUpdate", "EveryDialogueEntry", "EndOfConversation", or the number in digits.
[[nodiscard]] std::string FrequencyName(int frequency);

class DialogueLua {
public:
    DialogueLua();
    ~DialogueLua();
    DialogueLua(const DialogueLua&) = delete;
    DialogueLua& operator=(const DialogueLua&) = delete;

    // The process's dialogue Lua, created on first use; ResetInstance drops it (tests, process reset).
    static DialogueLua& Instance();
    static void ResetInstance();

    [[nodiscard]] lua::LuaState& state() { return lua_; }
    [[nodiscard]] lua_State* L() const { return lua_.L(); }

    // Registers a host function under a global Lua name (arguments and the
    // result convert as the Lua binding layer converts them; an exception
    // becomes a Lua error in the calling script). Registering a name again
    // replaces the function (a new scene binds its own).
    template <typename F>
    void RegisterFunction(std::string_view name, F function) {
        const int earlier = registrations_[std::string(name)]++;
        if (earlier == 0) {
            lua_.Module("").Function(name, std::move(function));
            return;
        }
        // The binding layer adds a name's later registrations as further forms
        // of the first; a module of its own gives the new function alone.
        const std::string module = "__dialogue_host" + std::to_string(earlier);
        lua_.Module(module).Function(name, std::move(function));
        MoveToGlobal(module, name);
    }
    // Removes a global function again.
    void UnregisterFunction(std::string_view name);

    // Adds what the database declares: actors, items, quests, locations and
    // variables with their initial values. Values already present are kept,
    // so adding a database after loading a saved game changes nothing saved.
    void AddDatabase(const DialogueDatabase& database);
    // Empties the four tables.
    void ClearTables();

    // Variables and table fields. Reading a missing one gives nil.
    [[nodiscard]] lua::Value GetVariable(std::string_view variable) const;
    void SetVariable(std::string_view variable, const lua::Value& value);
    [[nodiscard]] lua::Value GetTableField(std::string_view table, std::string_view element, std::string_view field) const;
    void SetTableField(std::string_view table, std::string_view element, std::string_view field, const lua::Value& value);
    [[nodiscard]] bool HasElement(std::string_view table, std::string_view element) const;
    // Element names of a table (their "Name" field, else the key), in key order.
    [[nodiscard]] std::vector<std::string> ElementNames(std::string_view table) const;

    // The field name of the current language (field + "_" + code; the field itself for the default language).
    [[nodiscard]] static std::string LocalizedFieldName(std::string_view field);
    // The current language's variant of a field, else the field itself.
    [[nodiscard]] lua::Value GetLocalizedTableField(std::string_view table, std::string_view element,
                                                    std::string_view field) const;
    void SetLocalizedTableField(std::string_view table, std::string_view element, std::string_view field,
                                const lua::Value& value);

    // An empty condition is true. `context` names where the code comes from
    // in the log ("conversation 3 \"Intro\", entry 2").
    [[nodiscard]] bool IsTrue(std::string_view condition, std::string_view context = "dialogue condition");
    // Runs statements; false when they do not compile or raise (logged).
    bool RunScript(std::string_view script, std::string_view context = "dialogue script");
    // The value of an expression (nil after a logged error).
    [[nodiscard]] lua::Value Evaluate(std::string_view expression, std::string_view context = "dialogue expression");

    // Watches: the handler gets the expression's new value each time a check
    // of its frequency finds it changed since the last check (the first check
    // after adding compares with the value at the time of adding).
    using WatchHandler = std::function<void(const lua::Value&)>;
    int AddWatch(std::string_view expression, LuaWatchFrequency frequency, WatchHandler handler);
    void RemoveWatch(int watchId);
    void CheckWatches(LuaWatchFrequency frequency);
    [[nodiscard]] std::size_t watchCount() const { return watches_.size(); }

    // The four tables as JSON text (texts, numbers and booleans; other values are not kept).
    [[nodiscard]] std::string SaveState() const;
    // Replaces the four tables with a saved state; false with `error` set
    // (and nothing changed) when the text is no saved state.
    bool LoadState(std::string_view text, std::string& error);

private:
    struct Watch {
        int id;
        std::string expression;
        LuaWatchFrequency frequency;
        WatchHandler handler;
        lua::Value last;
    };
    enum class ChunkKind { Condition, Script, Expression };

    // The compiled function for a text (LUA_REFNIL when it does not compile).
    int Compiled(std::string_view code, ChunkKind kind, std::string_view context);
    // Calls a compiled function with `results` results left on the stack; false (logged) on error.
    bool Call(int ref, int results, std::string_view code, std::string_view context);
    void PushTable(lua_State* L, std::string_view table) const;
    void MoveToGlobal(const std::string& module, std::string_view name);
    std::unordered_map<std::string, int> registrations_;

    mutable lua::LuaState lua_;
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };
    std::unordered_map<std::string, int, TextHash, std::equal_to<>> compiled_[3];
    // In front of the maps: the last texts seen at a few addresses, so a
    // condition read from the same entry again skips the hashing. A hit is
    // checked against the kept text, so a reused address cannot mislead it.
    struct FrontSlot {
        const char* data = nullptr;
        const std::string* text = nullptr;  // the map's key
        int ref = LUA_NOREF;
    };
    static constexpr std::size_t kFrontSlots = 256;
    FrontSlot front_[3][kFrontSlots];
    std::vector<Watch> watches_;
    int nextWatchId_ = 1;
};

}  // namespace dialogue
