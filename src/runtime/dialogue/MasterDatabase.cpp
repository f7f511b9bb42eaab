/*
 * Presents several databases as one by searching them in the order they were added and answering
 * with the first match. Records are not copied: look-ups return pointers into the databases, which
 * the shared pointers held here keep alive. Such a pointer should therefore not be kept past
 * Remove or Clear unless something else owns the database.
 */
#include "runtime/dialogue/MasterDatabase.h"

#include <algorithm>

namespace dialogue {

namespace {

// Shared by the look-ups: `member` selects the record list within a database and `field` the
// record field compared with `key`. The scan is linear and the comparison is plain equality.
template <typename Record, typename Member, typename Key>
const Record* Find(const std::vector<std::shared_ptr<const DialogueDatabase>>& databases, Member member,
                   Key Record::*field, const auto& key) {
    for (const auto& database : databases)
        for (const Record& record : (*database).*member)
            if (record.*field == key) return &record;
    return nullptr;
}

}  // namespace

bool MasterDatabase::Add(std::shared_ptr<const DialogueDatabase> database) {
    if (!database || Contains(database.get())) return false;
    databases_.push_back(std::move(database));
    return true;
}

// Identity is the object's address, not its content. Once a database is gone, a later one with the
// same id or title becomes visible to look-ups.
bool MasterDatabase::Remove(const DialogueDatabase* database) {
    auto it = std::find_if(databases_.begin(), databases_.end(),
                           [&](const auto& candidate) { return candidate.get() == database; });
    if (it == databases_.end()) return false;
    databases_.erase(it);
    return true;
}

bool MasterDatabase::Contains(const DialogueDatabase* database) const {
    return std::any_of(databases_.begin(), databases_.end(),
                       [&](const auto& candidate) { return candidate.get() == database; });
}

const Conversation* MasterDatabase::GetConversation(std::string_view title) const {
    return Find<Conversation>(databases_, &DialogueDatabase::conversations, &Conversation::title, title);
}

const Conversation* MasterDatabase::GetConversation(int conversationId) const {
    return Find<Conversation>(databases_, &DialogueDatabase::conversations, &Conversation::id, conversationId);
}

const DialogueEntry* MasterDatabase::GetDialogueEntry(int conversationId, int entryId) const {
    const Conversation* conversation = GetConversation(conversationId);
    // The entry is sought only in the first conversation with this id. If two databases both hold
    // conversation 5, an entry that exists only in the second one is not found.
    return conversation ? conversation->GetEntry(entryId) : nullptr;
}

int MasterDatabase::GetEntryCount(std::string_view title) const {
    const Conversation* conversation = GetConversation(title);
    return conversation ? static_cast<int>(conversation->entries.size()) : 0;
}

const Actor* MasterDatabase::GetActor(std::string_view name) const {
    return Find<Actor>(databases_, &DialogueDatabase::actors, &Actor::name, name);
}

const Actor* MasterDatabase::GetActor(int actorId) const {
    return Find<Actor>(databases_, &DialogueDatabase::actors, &Actor::id, actorId);
}

CharacterType MasterDatabase::GetCharacterType(int actorId) const {
    const Actor* actor = GetActor(actorId);
    return actor && actor->isPlayer ? CharacterType::PC : CharacterType::NPC;
}

const Item* MasterDatabase::GetItem(std::string_view name) const {
    return Find<Item>(databases_, &DialogueDatabase::items, &Item::name, name);
}

const Location* MasterDatabase::GetLocation(std::string_view name) const {
    return Find<Location>(databases_, &DialogueDatabase::locations, &Location::name, name);
}

const std::vector<EmphasisSetting>& MasterDatabase::emphasisSettings() const {
    // A static empty list, so that the returned reference stays valid when no database has
    // settings.
    static const std::vector<EmphasisSetting> none;
    for (const auto& database : databases_)
        if (!database->emphasisSettings.empty()) return database->emphasisSettings;
    return none;
}

}  // namespace dialogue
