#pragma once
// A conversation database: actors, items, quests, locations, variables with
// their initial values, emphasis colours and conversations made of entries
// joined by links. Read from our own JSON format (content/README.md, section
// "Conversation databases"); several databases are merged for look-ups by
// MasterDatabase. A database is a data asset so that modules can ship it in
// their bundles and hand it over as an engine object.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "runtime/engine/Color.h"
#include "runtime/engine/ScriptableObject.h"

namespace dialogue {

// A field value as the database and the dialogue Lua hold it.
using FieldValue = std::variant<std::monostate, bool, double, std::string>;
using Fields = std::map<std::string, FieldValue>;

// Who speaks a line: the player's side (PC) or anyone else (NPC).
enum class CharacterType { PC = 0, NPC = 1 };

struct Actor {
    int id = 0;
    std::string name;
    bool isPlayer = false;
    std::string portrait;                      // a picture path; empty without portrait
    std::vector<std::string> alternatePortraits;  // [pic=2] is the first of these
    Fields fields;
};

// Items and quests share the dialogue Lua table "Item"; a quest has a state,
// a group and numbered entries with states of their own.
struct Item {
    int id = 0;
    std::string name;
    bool isQuest = false;
    std::string state;                    // quest state name ("unassigned", "active", ...)
    std::string group;                    // quest group; empty for none
    std::vector<std::string> entryStates; // quest entry 1.. states
    Fields fields;
};

struct Location {
    int id = 0;
    std::string name;
    Fields fields;
};

struct Variable {
    std::string name;
    FieldValue initialValue;
};

// The look of text marked [em1] .. [em4].
struct EmphasisSetting {
    engine::Color color{1.0f, 1.0f, 1.0f, 1.0f};
    bool bold = false;
    bool italic = false;
    bool underline = false;
};

struct Link {
    int destinationConversationId = 0;
    int destinationEntryId = 0;
};

struct DialogueEntry {
    int id = 0;
    int conversationId = 0;
    int actorId = 0;
    int conversantId = 0;
    std::string text;                                   // the line in the default language
    std::map<std::string, std::string> localizedText;   // by language code
    std::string menuText;                               // shown in a response menu when not empty
    std::string sequence;
    std::string conditions;                             // a Lua expression; empty is true
    std::string script;                                 // Lua statements run when the entry is reached
    std::vector<Link> links;
    int responsePosition = -1;                          // fixed response-menu button; -1 none
    Fields fields;
};

struct Conversation {
    int id = 0;
    std::string title;
    int actorId = 0;
    int conversantId = 0;
    std::vector<DialogueEntry> entries;  // the first entry starts the conversation

    [[nodiscard]] const DialogueEntry* GetEntry(int entryId) const;
};

class DialogueDatabase : public engine::ScriptableObject {
public:
    DialogueDatabase() = default;

    // Reads a database; empty, with `error` set to one line naming the file
    // (and the conversation and entry when one is at fault), when the text
    // does not parse, a record is malformed or a link names a missing entry.
    static std::shared_ptr<DialogueDatabase> FromJson(std::string_view text, const std::string& file,
                                                      std::string& error);
    // The same, logging the error line.
    static std::shared_ptr<DialogueDatabase> FromJson(std::string_view text, const std::string& file);
    // Reads parsed JSON into this database (replacing what it held); false
    // with `error` set, and this database left as it was, when it is refused.
    bool Assign(const nlohmann::json& tree, const std::string& file, std::string& error);

    std::string fileName;
    // A database shipped as a data asset holds its JSON here until it is read.
    nlohmann::json* sourceTree() { return source_.get(); }
    void SetSourceTree(const nlohmann::json& tree);
    // Set when a data asset's database was refused; such a database is never added.
    std::string loadError;

    std::vector<Actor> actors;
    std::vector<Item> items;  // quests included
    std::vector<Location> locations;
    std::vector<Variable> variables;
    std::vector<EmphasisSetting> emphasisSettings;  // index 0 is [em1]
    std::vector<Conversation> conversations;

protected:
    void Awake() override;

private:
    std::shared_ptr<nlohmann::json> source_;
};

// A text as a Lua table key: every character that is not a letter, a digit
// or "_" becomes "_" ("Find the key" -> "Find_the_key").
[[nodiscard]] std::string ToTableIndex(std::string_view name);

}  // namespace dialogue
