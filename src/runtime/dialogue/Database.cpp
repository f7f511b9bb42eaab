/*
 * Turns a JSON tree into the dialogue database's records. Read builds everything in a separate
 * Parsed record, with small typed readers that throw FormatError on a wrong type, and checks the
 * links last. Assign moves that record into the database only when it is whole, and turns
 * exceptions into an error text. A tree arrives by one of two paths: FromJson parses text and
 * assigns at once, while SetSourceTree keeps a tree until Awake assigns it.
 */
#include "runtime/dialogue/Database.h"

#include <set>
#include <stdexcept>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "runtime/dialogue/WebColor.h"
#include "runtime/engine/Debug.h"

namespace dialogue {

namespace {

using nlohmann::json;

// Signals a tree that is valid JSON but has the wrong shape. It stays inside this code: Assign
// catches it and adds the file name to its message.
struct FormatError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Treats a null value like a missing key, so the readers built on this give their fallback for
// both. The pointer refers into the tree and is good only as long as the tree is.
const json* Member(const json& object, const char* key) {
    auto it = object.find(key);
    return it == object.end() || it->is_null() ? nullptr : &*it;
}

// The fallback stands in for a missing or null value only. An empty text is returned as it is,
// which is why callers that need a name check for emptiness themselves. `where` names the record
// in the error message.
std::string Text(const json& object, const char* key, const std::string& where, std::string fallback = {}) {
    const json* value = Member(object, key);
    if (!value) return fallback;
    if (!value->is_string()) throw FormatError(fmt::format("{}: \"{}\" must be a text", where, key));
    return value->get<std::string>();
}

int Integer(const json& object, const char* key, const std::string& where, int fallback = 0) {
    const json* value = Member(object, key);
    if (!value) return fallback;
    // The test is on the JSON type, not the value: 3 is accepted, while 3.0 and "3" are refused.
    if (!value->is_number_integer()) throw FormatError(fmt::format("{}: \"{}\" must be a whole number", where, key));
    return value->get<int>();
}

bool Boolean(const json& object, const char* key, const std::string& where, bool fallback = false) {
    const json* value = Member(object, key);
    if (!value) return fallback;
    if (!value->is_boolean()) throw FormatError(fmt::format("{}: \"{}\" must be true or false", where, key));
    return value->get<bool>();
}

// Every number becomes a double, so 3 and 3.0 read the same. Objects and arrays are refused, which
// keeps field values flat.
FieldValue ReadValue(const json& value, const std::string& where) {
    if (value.is_null()) return std::monostate{};
    if (value.is_boolean()) return value.get<bool>();
    if (value.is_number()) return value.get<double>();
    if (value.is_string()) return value.get<std::string>();
    throw FormatError(where + ": a value must be a text, a number, true, false or null");
}

// A field that is present but null is kept under its key with an empty value, unlike the fixed
// members, where null counts as missing.
Fields ReadFields(const json& object, const std::string& where) {
    Fields fields;
    const json* value = Member(object, "fields");
    if (!value) return fields;
    if (!value->is_object()) throw FormatError(where + ": \"fields\" must be an object");
    for (auto it = value->begin(); it != value->end(); ++it)
        fields[it.key()] = ReadValue(it.value(), where + ", field \"" + it.key() + "\"");
    return fields;
}

const json& Array(const json& root, const char* key) {
    // The function returns a reference, so the empty array for a missing key must outlive the
    // call. Callers can then loop over the result without a check.
    static const json empty = json::array();
    const json* value = Member(root, key);
    if (!value) return empty;
    if (!value->is_array()) throw FormatError(fmt::format("\"{}\" must be an array", key));
    return *value;
}

void RequireObject(const json& value, const std::string& where) {
    if (!value.is_object()) throw FormatError(where + " must be an object");
}

// A bare number stays within the conversation: 7 in conversation 3 becomes {3, 7}. The object form
// can cross over, {"conversation": 5, "entry": 2} becoming {5, 2}; without "conversation" it stays
// in the current one, and without "entry" it goes to entry 0. Whether the target exists is checked
// at the end of Read.
Link ReadLink(const json& value, int conversationId, const std::string& where) {
    if (value.is_number_integer()) return Link{conversationId, value.get<int>()};
    if (value.is_object())
        return Link{Integer(value, "conversation", where, conversationId), Integer(value, "entry", where, 0)};
    throw FormatError(where + ": a link is an entry id or {\"conversation\": id, \"entry\": id}");
}

// The conversation must already have its id, actor and conversant, because the entry copies the id
// and takes the other two as defaults. Its entry list may still be incomplete.
DialogueEntry ReadEntry(const json& value, const Conversation& conversation, const std::string& owner) {
    RequireObject(value, owner + ", an entry");
    DialogueEntry entry;
    // The fallback of -1 makes a missing id fail the next check, while 0 remains a valid id.
    entry.id = Integer(value, "id", owner + ", an entry", -1);
    if (entry.id < 0) throw FormatError(owner + ": every entry needs an \"id\" of 0 or more");
    const std::string where = fmt::format("{}, entry {}", owner, entry.id);
    entry.conversationId = conversation.id;
    entry.actorId = Integer(value, "actor", where, conversation.actorId);
    entry.conversantId = Integer(value, "conversant", where, conversation.conversantId);
    entry.text = Text(value, "text", where);
    if (const json* localized = Member(value, "localizedText")) {
        if (!localized->is_object()) throw FormatError(where + ": \"localizedText\" must be an object");
        for (auto it = localized->begin(); it != localized->end(); ++it) {
            if (!it->is_string()) throw FormatError(where + ": \"localizedText\" values must be texts");
            entry.localizedText[it.key()] = it->get<std::string>();
        }
    }
    entry.menuText = Text(value, "menuText", where);
    entry.sequence = Text(value, "sequence", where);
    entry.conditions = Text(value, "conditions", where);
    entry.script = Text(value, "script", where);
    entry.responsePosition = Integer(value, "responsePosition", where, -1);
    if (const json* links = Member(value, "links")) {
        if (!links->is_array()) throw FormatError(where + ": \"links\" must be an array");
        for (const json& link : *links) entry.links.push_back(ReadLink(link, conversation.id, where));
    }
    entry.fields = ReadFields(value, where);
    return entry;
}

// Reads into a fresh record; the caller moves it into place once it is whole.
struct Parsed {
    std::string name;
    std::vector<Actor> actors;
    // Plain items come first and quests after them, told apart by isQuest.
    std::vector<Item> items;
    std::vector<Location> locations;
    std::vector<Variable> variables;
    std::vector<EmphasisSetting> emphasisSettings;
    std::vector<Conversation> conversations;
};

// Throws on the first problem and returns nothing partial. `file` serves only as the name of a
// database that gives none itself.
std::unique_ptr<Parsed> Read(const json& root, const std::string& file) {
    if (!root.is_object()) throw FormatError("the database must be a JSON object");
    auto database = std::make_unique<Parsed>();
    database->name = Text(root, "name", "the database", file);

    for (const json& value : Array(root, "actors")) {
        RequireObject(value, "an actor");
        Actor actor;
        actor.id = Integer(value, "id", "an actor");
        // The name falls back to one made from the id, such as "actor 4", so the id has to be read
        // first. Later messages can then name the actor by both.
        actor.name = Text(value, "name", fmt::format("actor {}", actor.id));
        const std::string where = fmt::format("actor {} \"{}\"", actor.id, actor.name);
        actor.isPlayer = Boolean(value, "isPlayer", where);
        actor.portrait = Text(value, "portrait", where);
        if (const json* pictures = Member(value, "alternatePortraits")) {
            if (!pictures->is_array()) throw FormatError(where + ": \"alternatePortraits\" must be an array of texts");
            for (const json& picture : *pictures) {
                if (!picture.is_string()) throw FormatError(where + ": \"alternatePortraits\" must be an array of texts");
                actor.alternatePortraits.push_back(picture.get<std::string>());
            }
        }
        actor.fields = ReadFields(value, where);
        database->actors.push_back(std::move(actor));
    }
    // Items and quests share one record type and one list. The state, group and entry states are
    // read for quests only; on a plain item those keys are ignored.
    auto readItem = [&](const json& value, bool quest) {
        RequireObject(value, quest ? "a quest" : "an item");
        Item item;
        item.isQuest = quest;
        item.id = Integer(value, "id", quest ? "a quest" : "an item");
        item.name = Text(value, "name", fmt::format("item {}", item.id));
        // Reached only when the tree gives an empty name outright, since a missing one has already
        // become "item 4" or the like.
        if (item.name.empty()) throw FormatError(fmt::format("item {}: \"name\" must not be empty", item.id));
        const std::string where = fmt::format("{} \"{}\"", quest ? "quest" : "item", item.name);
        if (quest) {
            item.state = Text(value, "state", where, "unassigned");
            item.group = Text(value, "group", where);
            if (const json* entries = Member(value, "entries")) {
                if (!entries->is_array()) throw FormatError(where + ": \"entries\" must be an array of state names");
                for (const json& state : *entries) {
                    if (!state.is_string()) throw FormatError(where + ": \"entries\" must be an array of state names");
                    item.entryStates.push_back(state.get<std::string>());
                }
            }
        }
        item.fields = ReadFields(value, where);
        database->items.push_back(std::move(item));
    };
    for (const json& value : Array(root, "items")) readItem(value, false);
    for (const json& value : Array(root, "quests")) readItem(value, true);
    for (const json& value : Array(root, "locations")) {
        RequireObject(value, "a location");
        Location location;
        location.id = Integer(value, "id", "a location");
        location.name = Text(value, "name", fmt::format("location {}", location.id));
        location.fields = ReadFields(value, fmt::format("location \"{}\"", location.name));
        database->locations.push_back(std::move(location));
    }
    for (const json& value : Array(root, "variables")) {
        RequireObject(value, "a variable");
        Variable variable;
        variable.name = Text(value, "name", "a variable");
        // Variables have no id to build a name from, so a missing name is an error here rather
        // than replaced.
        if (variable.name.empty()) throw FormatError("a variable needs a \"name\"");
        // Without an initial value, or with null, the variable keeps its default one.
        if (const json* initial = Member(value, "initialValue"))
            variable.initialValue = ReadValue(*initial, "variable \"" + variable.name + "\"");
        database->variables.push_back(std::move(variable));
    }
    for (const json& value : Array(root, "emphasisSettings")) {
        RequireObject(value, "an emphasis setting");
        // Settings are numbered by position from 1: the list is still empty while the first one is
        // read, so its messages say "emphasis setting 1".
        const std::string where = fmt::format("emphasis setting {}", database->emphasisSettings.size() + 1);
        EmphasisSetting setting;
        const std::string color = Text(value, "color", where, "#ffffff");
        auto parsed = ParseWebColor(color);
        if (!parsed) throw FormatError(fmt::format("{}: \"{}\" is not a web colour (#rrggbb or #rrggbbaa)", where, color));
        setting.color = *parsed;
        setting.bold = Boolean(value, "bold", where);
        setting.italic = Boolean(value, "italic", where);
        setting.underline = Boolean(value, "underline", where);
        database->emphasisSettings.push_back(setting);
    }

    // Ids must be unique among conversations, and entry ids within their own conversation; two
    // conversations may both have an entry 0. Links depend on this, as they name their target by
    // this pair of ids.
    std::set<int> conversationIds;
    for (const json& value : Array(root, "conversations")) {
        RequireObject(value, "a conversation");
        Conversation conversation;
        conversation.id = Integer(value, "id", "a conversation", -1);
        conversation.title = Text(value, "title", fmt::format("conversation {}", conversation.id));
        const std::string where = fmt::format("conversation {} \"{}\"", conversation.id, conversation.title);
        if (conversation.title.empty()) throw FormatError(where + ": \"title\" must not be empty");
        if (!conversationIds.insert(conversation.id).second) throw FormatError(where + ": the id is used twice");
        // Read before the entries, which take these as their default actor and conversant.
        conversation.actorId = Integer(value, "actor", where);
        conversation.conversantId = Integer(value, "conversant", where);
        std::set<int> entryIds;
        for (const json& entry : Array(value, "entries")) {
            conversation.entries.push_back(ReadEntry(entry, conversation, where));
            // The entry is already in the list when a repeated id is found, which does no harm:
            // the throw discards the whole record being built.
            if (!entryIds.insert(conversation.entries.back().id).second)
                throw FormatError(fmt::format("{}, entry {}: the id is used twice", where, conversation.entries.back().id));
        }
        if (conversation.entries.empty()) throw FormatError(where + ": a conversation needs at least one entry");
        database->conversations.push_back(std::move(conversation));
    }

    // Every link must reach an entry of this database.
    for (const Conversation& conversation : database->conversations) {
        for (const DialogueEntry& entry : conversation.entries) {
            for (const Link& link : entry.links) {
                // The search has to wait until all conversations are read, because a link may
                // point to a later one. Ids are unique by now, so at most one candidate matches
                // and the loop needs no early exit.
                const Conversation* target = nullptr;
                for (const Conversation& candidate : database->conversations)
                    if (candidate.id == link.destinationConversationId) target = &candidate;
                if (!target || !target->GetEntry(link.destinationEntryId))
                    throw FormatError(fmt::format("conversation {} \"{}\", entry {}: link to missing entry {}:{}",
                                                  conversation.id, conversation.title, entry.id,
                                                  link.destinationConversationId, link.destinationEntryId));
            }
        }
    }
    return database;
}

}  // namespace

// A linear search that gives null for an unknown id. The pointer refers into `entries`, so it
// dangles once that list is changed or replaced.
const DialogueEntry* Conversation::GetEntry(int entryId) const {
    for (const DialogueEntry& entry : entries)
        if (entry.id == entryId) return &entry;
    return nullptr;
}

bool DialogueDatabase::Assign(const nlohmann::json& tree, const std::string& file, std::string& error) {
    error.clear();
    try {
        // Everything that can reject the tree happens in this call, before any member is touched,
        // so a refused tree leaves the earlier contents in place. On success each list is
        // replaced, not added to.
        std::unique_ptr<Parsed> parsed = Read(tree, file);
        fileName = file;
        SetName(parsed->name);
        actors = std::move(parsed->actors);
        items = std::move(parsed->items);
        locations = std::move(parsed->locations);
        variables = std::move(parsed->variables);
        emphasisSettings = std::move(parsed->emphasisSettings);
        conversations = std::move(parsed->conversations);
        return true;
    } catch (const json::exception& problem) {
        error = fmt::format("[ERROR] dialogue database {}: {}", file, problem.what());
    } catch (const FormatError& problem) {
        error = fmt::format("[ERROR] dialogue database {}: {}", file, problem.what());
    }
    return false;
}

// Keeps a copy of the tree without reading it; problems in it show up only when Awake runs.
void DialogueDatabase::SetSourceTree(const nlohmann::json& tree) { source_ = std::make_shared<json>(tree); }

void DialogueDatabase::Awake() {
    if (!source_) return;
    // Copied before Assign, which may rename the object to the name given in the tree. The text
    // also serves as that name's fallback and appears in the error message.
    const std::string file = name().empty() ? std::string("data asset") : name();
    if (!Assign(*source_, file, loadError)) engine::Debug::LogError(loadError);
    // Dropped after success and failure alike, so a further Awake does not overwrite the records.
    // After a failure the reason remains in loadError.
    source_.reset();
}

// Returns null with the reason in `error` for text that is not JSON as well as for JSON of the
// wrong shape. The parse has its own handler so that its message can say which of the two it was.
std::shared_ptr<DialogueDatabase> DialogueDatabase::FromJson(std::string_view text, const std::string& file,
                                                             std::string& error) {
    json tree;
    try {
        tree = json::parse(text.begin(), text.end());
    } catch (const json::exception& problem) {
        error = fmt::format("[ERROR] dialogue database {}: not valid JSON ({})", file, problem.what());
        return nullptr;
    }
    auto database = engine::ScriptableObject::CreateInstance<DialogueDatabase>();
    if (!database->Assign(tree, file, error)) return nullptr;
    return database;
}

// For callers that do not handle the message themselves: the reason is logged and only null comes
// back.
std::shared_ptr<DialogueDatabase> DialogueDatabase::FromJson(std::string_view text, const std::string& file) {
    std::string error;
    auto database = FromJson(text, file, error);
    if (!database) engine::Debug::LogError(error);
    return database;
}

// Replaces each byte that is not an ASCII letter, digit or underscore, so "Bob's Hat" becomes
// "Bob_s_Hat". Bytes from 0x80 up are kept, which leaves multi-byte UTF-8 letters whole. Different
// names can end up the same: "a-b" and "a b" both give "a_b".
std::string ToTableIndex(std::string_view name) {
    std::string index(name);
    for (char& c : index) {
        // Plain char may be signed, and bytes from 0x80 up would then be negative and fail the
        // last comparison.
        const auto u = static_cast<unsigned char>(c);
        const bool keep = (u >= '0' && u <= '9') || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || u == '_' || u >= 0x80;
        if (!keep) c = '_';
    }
    return index;
}

}  // namespace dialogue
