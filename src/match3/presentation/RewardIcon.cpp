/*
 * Shows one of the reward pictures by index and, for the first two indices, fills both labels with
 * localised text, using each target only while it is alive.
 */
#include "match3/presentation/RewardIcon.h"

#include <fmt/format.h>

#include "match3/LocalizationManager.h"
#include "runtime/engine/Debug.h"
#include "runtime/engine/GameObject.h"
#include "runtime/ui/Label.h"
#include "runtime/ui/Sprite.h"

namespace Corvela {

void RewardIcon::SetIconSprite(int i) {
    if (i < 0 || i >= static_cast<int>(sprites.size())) {
        engine::Debug::LogWarning(
            fmt::format("reward icon {}: no picture {} (it has {})", gameObject()->name(), i, sprites.size()));
        return;
    }
    // Picture and labels are handled apart, so a missing icon does not keep the texts from being
    // set.
    if (auto sprite = icon.lock(); engine::Alive(sprite)) sprite->SetSpriteName(sprites[static_cast<std::size_t>(i)]);
    auto setTexts = [this](int textId, const char* textDefault, int nameId, const char* nameDefault) {
        if (auto label = text.lock(); engine::Alive(label)) label->SetText(LocalizationManager::GetText(textId, textDefault));
        if (auto label = rewardName.lock(); engine::Alive(label))
            label->SetText(LocalizationManager::GetText(nameId, nameDefault));
    };
    // From index 2 up only the picture changes, and the labels keep the text they had.
    if (i == 0) setTexts(47, "You got coins", 87, "Coins");
    else if (i == 1) setTexts(86, "You got life", 88, "Life");
}

}  // namespace Corvela
