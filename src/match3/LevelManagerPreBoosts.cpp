// The pre-boosts: the marmalades, packages and striped pieces the player chose
// for this level (numbers of the scripts' storage) and every colour bomb the
// player owns become pieces of the first field when it is built.
#include <array>

#include "match3/FieldBoard.h"
#include "match3/InitScript.h"
#include "match3/Item.h"
#include "match3/LevelManager.h"
#include "match3/Match2Lua.h"
#include "runtime/engine/Debug.h"
#include "runtime/engine/Random.h"

namespace Corvela {

void LevelManager::SetPreBoosts() {
    struct PreBoost {
        BoostType boost;
        ItemsTypes kind;  // VERTICAL_STRIPED stands for a striped piece of a random direction
        int count = 0;
    };
    std::array<PreBoost, 4> boosts{{
        {BoostType::Marmalade, ItemsTypes::MARMALADE},
        {BoostType::Packages, ItemsTypes::PACKAGE},
        {BoostType::MulticolorCandy, ItemsTypes::MULTICOLOR},
        {BoostType::Stripes, ItemsTypes::VERTICAL_STRIPED},
    }};
    // The colour bombs are the ones owned, not a choice.
    boosts[0].count = Match2Lua::GetInt("BoostSelected.1", 0);
    boosts[1].count = Match2Lua::GetInt("BoostSelected.2", 0);
    boosts[2].count = Match2Lua::GetUserAsset(InitScript::OwnedBoostAssetId(BoostType::MulticolorCandy));
    boosts[3].count = Match2Lua::GetInt("BoostSelected.4", 0);

    FieldBoard* board = field();
    for (PreBoost& each : boosts) {
        if (each.count <= 0) continue;
        if (InitScript::Instance) InitScript::Instance->SpendBoost(each.boost);
        else Match2Lua::AddUserAsset(InitScript::GetBoostIndexByType(each.boost), -1);
        if (board) {
            for (Scripts::Items::Item* piece : board->GetRandomItems(each.count)) {
                ItemsTypes kind = each.kind;
                if (kind == ItemsTypes::VERTICAL_STRIPED && engine::Random::Range(0, 2) == 1)
                    kind = ItemsTypes::HORIZONTAL_STRIPED;
                piece->SetNextType(kind);
                // The level's blocks under the chosen pieces stay as the level was made.
                piece->ChangeType(nullptr, false, false);
            }
        } else {
            engine::Debug::LogWarning("[WARNING] SetPreBoosts: the level has no field to place the pre-boosts on");
        }
        each.count = 0;
        Match2Lua::AddUserAsset(InitScript::OwnedBoostAssetId(each.boost), -1);
    }
}

}  // namespace Corvela
