#pragma once
// The icon of the match-3 reward panel: picture i of `sprites`, and for the
// coin (0) and life (1) rewards their localised texts.
#include <memory>
#include <string>
#include <vector>

#include "runtime/engine/Behaviour.h"

namespace ui {
class Label;
class Sprite;
}  // namespace ui

namespace Corvela {

class RewardIcon final : public engine::Behaviour {
public:
    // Scene.
    std::vector<std::string> sprites;  // sprite names of the icon's atlas
    std::weak_ptr<ui::Sprite> icon;
    std::weak_ptr<ui::Label> text, rewardName;

    // Out of range: nothing changes (logged).
    void SetIconSprite(int i);
};

}  // namespace Corvela
