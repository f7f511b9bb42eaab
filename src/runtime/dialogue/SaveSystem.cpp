/*
 * Saves and restores the dialogue Lua state in numbered slots of a replaceable store. SaveToSlot
 * captures the state in memory and leaves the write for later, while SaveToSlotImmediate writes at
 * once. Loading, checking and deleting first write out the capture waiting for their slot, so they
 * work on the newest save. A capture whose slot is not touched again reaches the store only
 * through WritePending.
 */
#include "runtime/dialogue/SaveSystem.h"

#include <map>

#include <fmt/format.h>

#include "runtime/dialogue/DialogueLua.h"
#include "runtime/dialogue/DialogueManager.h"
#include "runtime/engine/Debug.h"

namespace dialogue {

namespace {

struct State {
    std::shared_ptr<SaveStore> store;
    std::map<int, std::string> pending;  // slot -> captured state
};

State& Get() {
    static State state;
    return state;
}

SaveStore* StoreOrLog(int slotNumber, const char* operation) {
    SaveStore* store = Get().store.get();
    if (!store)
        engine::Debug::LogError(
            fmt::format("[ERROR] dialogue save slot {}: {} needs a save store (none was set)", slotNumber, operation));
    return store;
}

void WriteSlot(int slotNumber) {
    auto& pending = Get().pending;
    auto it = pending.find(slotNumber);
    if (it == pending.end()) return;
    std::string text = std::move(it->second);
    // Removed before the write is tried, so a refused write or a missing store does not leave the
    // entry behind; the loop in WritePending relies on this to end.
    pending.erase(it);
    if (SaveStore* store = StoreOrLog(slotNumber, "saving"))
        if (!store->Set(SaveSystem::SlotKey(slotNumber), text))
            engine::Debug::LogError(fmt::format("[ERROR] dialogue save slot {}: the store refused the write", slotNumber));
}

// The slot's readable text, or empty (an unreadable one logged).
std::optional<std::string> ReadSlot(int slotNumber) {
    // Without this, a load right after SaveToSlot would read the previous save.
    WriteSlot(slotNumber);
    SaveStore* store = Get().store.get();
    if (!store) return std::nullopt;
    const std::string key = SaveSystem::SlotKey(slotNumber);
    std::optional<std::string> text = store->Get(key);
    // No text although the key exists means unreadable rather than empty, and only that case is
    // logged.
    if (!text && store->Has(key))
        engine::Debug::LogError(fmt::format(
            "[ERROR] dialogue save slot {}: the stored text cannot be read; the slot counts as empty and is left as it is",
            slotNumber));
    return text;
}

}  // namespace

// Waiting captures are kept and go to whichever store is set when they are written.
void SaveSystem::SetStore(std::shared_ptr<SaveStore> store) { Get().store = std::move(store); }

std::shared_ptr<SaveStore> SaveSystem::store() { return Get().store; }

// Slot 3 has the key "Dialogue.SaveSlot.3". A changed format would no longer find existing saves.
std::string SaveSystem::SlotKey(int slotNumber) { return "Dialogue.SaveSlot." + std::to_string(slotNumber); }

// The state is taken now, so later Lua changes do not enter this save. A second call for the same
// slot replaces the waiting capture.
void SaveSystem::SaveToSlot(int slotNumber) { Get().pending[slotNumber] = DialogueLua::Instance().SaveState(); }

bool SaveSystem::SaveToSlotImmediate(int slotNumber) {
    // An older waiting capture must go, or a later flush would overwrite the newer state written
    // here.
    Get().pending.erase(slotNumber);
    SaveStore* store = StoreOrLog(slotNumber, "saving");
    if (!store) return false;
    if (store->Set(SlotKey(slotNumber), DialogueLua::Instance().SaveState())) return true;
    engine::Debug::LogError(fmt::format("[ERROR] dialogue save slot {}: the store refused the write", slotNumber));
    return false;
}

bool SaveSystem::LoadFromSlot(int slotNumber) {
    std::optional<std::string> text = ReadSlot(slotNumber);
    // An empty or unreadable slot ends here, before the running Lua state is touched.
    if (!text) return false;
    DialogueLua& lua = DialogueLua::Instance();
    std::string error;
    if (!lua.LoadState(*text, error)) {
        engine::Debug::LogError(fmt::format(
            "[ERROR] dialogue save slot {}: {}; the slot counts as empty and is left as it is", slotNumber, error));
        return false;
    }
    // Content added since the save gets its initial values.
    for (const auto& database : DialogueManager::masterDatabase().databases()) lua.AddDatabase(*database);
    return true;
}

bool SaveSystem::HasSavedGameInSlot(int slotNumber) {
    std::optional<std::string> text = ReadSlot(slotNumber);
    return text.has_value();
}

void SaveSystem::DeleteSavedGameInSlot(int slotNumber) {
    // The check also writes any waiting capture, so it cannot bring the slot back after the
    // deletion. It is true only when a store is set, which the dereference below needs.
    if (!HasSavedGameInSlot(slotNumber)) return;
    Get().store->Delete(SlotKey(slotNumber));
}

void SaveSystem::WritePending() {
    while (!Get().pending.empty()) WriteSlot(Get().pending.begin()->first);
}

void SaveSystem::ResetForTests() {
    // Waiting captures are dropped, not written.
    Get().pending.clear();
    Get().store.reset();
}

}  // namespace dialogue
