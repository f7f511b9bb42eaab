#pragma once
// Save slots of the dialogue state (the dialogue Lua's variables, actors,
// items with the quest states, and locations, as DialogueLua::SaveState
// writes them). The text of slot n is kept in a SaveStore under the key
// "Dialogue.SaveSlot." + n; the game hands in its store (the framework's
// encrypted storage), tests their own.
//
// SaveToSlot captures the state at once and writes it when the conversation
// manager's frame ends (or before any other operation on the slot, so that
// a load after a save reads what was saved); SaveToSlotImmediate writes at
// once. A slot whose stored text does not read is logged, answers as empty,
// and is left in the store as it is.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace dialogue {

// Texts by key; the game's storage, or a test's.
class SaveStore {
public:
    virtual ~SaveStore() = default;
    // The text under the key; empty when there is none or it cannot be read.
    [[nodiscard]] virtual std::optional<std::string> Get(std::string_view key) = 0;
    // Whether anything is stored under the key (readable or not).
    [[nodiscard]] virtual bool Has(std::string_view key) = 0;
    virtual bool Set(std::string_view key, std::string_view text) = 0;
    virtual void Delete(std::string_view key) = 0;
};

class SaveSystem {
public:
    static void SetStore(std::shared_ptr<SaveStore> store);
    [[nodiscard]] static std::shared_ptr<SaveStore> store();
    [[nodiscard]] static std::string SlotKey(int slotNumber);

    static void SaveToSlot(int slotNumber);
    // Answers whether the text was written.
    static bool SaveToSlotImmediate(int slotNumber);
    // Loads the slot when it holds a readable saved game; answers whether it did.
    static bool LoadFromSlot(int slotNumber);
    [[nodiscard]] static bool HasSavedGameInSlot(int slotNumber);
    // Deletes the slot's saved game when there is one.
    static void DeleteSavedGameInSlot(int slotNumber);
    // Writes the saves that SaveToSlot queued.
    static void WritePending();

    static void ResetForTests();
};

}  // namespace dialogue
