// The level scene's banners and result panels read: every text on them
// stands out from what lies behind it (the picture under its centre, tinted,
// over a light or a dark board) by a contrast ratio of at least 4.5, as
// accessibility guidelines ask of normal text.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "match3/LevelManagerFlow.h"
#include "match3/LevelSceneFixture.h"
#include "runtime/assets/Texture2D.h"
#include "runtime/engine/GameObject.h"
#include "runtime/engine/SceneManager.h"
#include "runtime/ui/Atlas.h"
#include "runtime/ui/Label.h"
#include "runtime/ui/Sprite.h"

namespace {

struct Rgb {
    double r, g, b;
};

double Linear(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }
double Luminance(Rgb c) { return 0.2126 * Linear(c.r) + 0.7152 * Linear(c.g) + 0.0722 * Linear(c.b); }
double Contrast(Rgb a, Rgb b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST(ContrastRatio, FollowsTheAccessibilityFormula) {
    EXPECT_NEAR(Contrast({1, 1, 1}, {0, 0, 0}), 21.0, 1e-9);
    EXPECT_NEAR(Contrast({1, 1, 1}, {1, 1, 1}), 1.0, 1e-9);
    // Near-white on off-white, as the panels once were: far from readable.
    EXPECT_LT(Contrast({1, 1, 1}, {1, 250 / 255.0, 240 / 255.0}), 1.1);
}

class PanelContrastTest : public match3_test::LevelSceneTest {};

// The colour a sprite shows at its centre, over a board of `under`.
Rgb Backdrop(const ui::Sprite& sprite, Rgb under) {
    const auto atlas = sprite.atlas();
    const ui::AtlasSprite* part = sprite.GetAtlasSprite();
    const auto picture = atlas ? atlas->texture() : nullptr;
    if (!part || !picture) return under;
    const engine::Color32 p = picture->GetPixel(part->x + part->width / 2, part->y + part->height / 2);
    const engine::Color& tint = sprite.color();
    const double a = p.a / 255.0 * tint.a;
    auto channel = [&](std::uint8_t c, float t, double u) { return c / 255.0 * t * a + u * (1 - a); };
    return {channel(p.r, tint.r, under.r), channel(p.g, tint.g, under.g), channel(p.b, tint.b, under.b)};
}

TEST_F(PanelContrastTest, EveryTextOfTheBannersAndResultPanelsStandsOutFromItsBackground) {
    ASSERT_TRUE(engine::SceneManager::LoadScene("Match3Game"));
    const char* panels[] = {"PrePlay", "PreCompleteBanner", "MenuComplete", "MenuFailed", "PreFailed", "Reward"};
    for (const char* name : panels) {
        auto panel = Corvela::FindSceneObject(std::string("CanvasGlobal/") + name);
        ASSERT_NE(panel, nullptr) << name;
        const auto sprites = panel->GetComponentsInChildren<ui::Sprite>(true);
        const auto labels = panel->GetComponentsInChildren<ui::Label>(true);
        ASSERT_FALSE(labels.empty()) << name;
        for (const auto& label : labels) {
            const auto corners = label->worldCorners();
            const engine::Vector3 centre = (corners[0] + corners[2]) * 0.5f;
            // The picture drawn right behind the text's centre: the deepest below the
            // text, and of equal depths the later in the tree (drawn over the earlier).
            std::shared_ptr<ui::Sprite> behind;
            for (const auto& sprite : sprites)
                if (sprite->depth() < label->depth() && sprite->ContainsWorldPoint(centre) &&
                    (!behind || sprite->depth() >= behind->depth()))
                    behind = sprite;
            const std::string where = std::string(name) + ": " + label->gameObject()->name();
            ASSERT_NE(behind, nullptr) << where << " has no picture behind it";
            const engine::Color& c = label->color();
            const Rgb text{c.r, c.g, c.b};
            const double worst = std::min(Contrast(text, Backdrop(*behind, {0, 0, 0})), Contrast(text, Backdrop(*behind, {1, 1, 1})));
            EXPECT_GE(worst, 4.5) << where << " on " << behind->gameObject()->name();
        }
    }
}

}  // namespace
