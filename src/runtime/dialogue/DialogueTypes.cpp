/*
 * Binds three dialogue classes to the names that loaded data uses for them, with setters that turn
 * an incoming integer or JSON tree into the object's own state.
 */
#include "runtime/dialogue/DialogueTypes.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "runtime/dialogue/Database.h"
#include "runtime/dialogue/DialogueManager.h"
#include "runtime/dialogue/TextTable.h"
#include "runtime/engine/ComponentRegistry.h"

namespace dialogue {

void RegisterDialogueTypes() {
    using engine::ComponentRegistry;
    ComponentRegistry::Register<DialogueManager>("DialogueManager")
        .Field("defaultAlertDuration", &DialogueManager::defaultAlertDuration)
        .Property<int>("debugLevel", [](DialogueManager& manager, int level) {
            // The clamp comes before the cast so that no level outside the 0 to 3 range reaches
            // the enum: 7 is stored as 3 and -2 as 0.
            manager.debugLevel = static_cast<DialogueDebugLevel>(std::clamp(level, 0, 3));
        });
    ComponentRegistry::Register<DialogueDatabase>("DialogueDatabase")
        .Property<nlohmann::json>("database",
                                  [](DialogueDatabase& database, nlohmann::json tree) { database.SetSourceTree(tree); });
    // The registered name differs from the class name TextTable; data refers to the registered
    // one.
    ComponentRegistry::Register<TextTable>("DialogueTextTable")
        .Property<nlohmann::json>("table", [](TextTable& table, nlohmann::json tree) { table.SetSourceTree(tree); });
}

}  // namespace dialogue
