#pragma once
// The databases in use, merged for look-ups: conversations by title or id,
// entries by conversation and entry id, actors by name or id, and the
// emphasis settings. Databases are searched in the order they were added, so
// the first one that holds a title or id answers; a database added twice is
// kept once. Main thread only.
#include <memory>
#include <string_view>
#include <vector>

#include "runtime/dialogue/Database.h"

namespace dialogue {

class MasterDatabase {
public:
    // Adds a database (null is ignored); answers whether it was added.
    bool Add(std::shared_ptr<const DialogueDatabase> database);
    // Removes a database; answers whether it was there.
    bool Remove(const DialogueDatabase* database);
    void Clear() { databases_.clear(); }
    [[nodiscard]] const std::vector<std::shared_ptr<const DialogueDatabase>>& databases() const { return databases_; }
    [[nodiscard]] bool Contains(const DialogueDatabase* database) const;

    [[nodiscard]] const Conversation* GetConversation(std::string_view title) const;
    [[nodiscard]] const Conversation* GetConversation(int conversationId) const;
    [[nodiscard]] const DialogueEntry* GetDialogueEntry(int conversationId, int entryId) const;
    // Entries of the conversation with that title; 0 when there is none.
    [[nodiscard]] int GetEntryCount(std::string_view title) const;

    [[nodiscard]] const Actor* GetActor(std::string_view name) const;
    [[nodiscard]] const Actor* GetActor(int actorId) const;
    // PC for an actor marked as the player, NPC for any other id (unknown ids included).
    [[nodiscard]] CharacterType GetCharacterType(int actorId) const;
    [[nodiscard]] const Item* GetItem(std::string_view name) const;
    [[nodiscard]] const Location* GetLocation(std::string_view name) const;

    // The emphasis settings of the first database that has any.
    [[nodiscard]] const std::vector<EmphasisSetting>& emphasisSettings() const;

private:
    std::vector<std::shared_ptr<const DialogueDatabase>> databases_;
};

}  // namespace dialogue
