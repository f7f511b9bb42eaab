/*
 * Sets a piece's colour and keeps its picture in step. SetColor checks a value against the level's
 * sprite set and colour limit, stores it, picks the sprite, then tells the piece and the
 * listeners; RandomizeColor draws a value from ColorGenerator and gives it to the followers too.
 * NestedColor is such a listener on a child object. The two draws split the number range at the
 * colour limit: real colours lie below it, unique ones from it upward.
 */
#include "match3/ColorableComponent.h"

#include <algorithm>
#include <array>

#include <fmt/format.h>

#include "match3/FieldBoard.h"
#include "match3/Item.h"
#include "match3/LevelManager.h"
#include "match3/Square.h"
#include "runtime/engine/GameObject.h"
#include "runtime/engine/Random.h"

namespace Corvela {

using Scripts::Items::Item;

namespace {

int LevelNumber() {
    LevelManager* lm = LevelManager::THIS;
    if (lm && lm->levelData) return lm->levelData->levelNum;
    return lm ? lm->currentLevel : 1;
}

int ColorLimitFor(const Square* square) {
    if (square && square->field && square->field->level) return square->field->level->colorLimit;
    if (LevelManager::THIS && LevelManager::THIS->levelData) return LevelManager::THIS->levelData->colorLimit;
    return 5;  // a level record's default colour count
}

}  // namespace

Item* IColorableComponent::itemComponent() const {
    // A piece on this object stays the first one found here until it is
    // destroyed: components are only ever appended.
    if (auto own = ownPiece_.lock(); own && !own->destroyed() && own->owner() == owner()) return own.get();
    auto found = GetComponentInParent<Item>(true);
    if (found && found->owner() == owner()) ownPiece_ = found;
    return found.get();
}

namespace {

// "item_{0:00}_05" of colour c + 1, made once per colour.
const std::string& ColourAnimationName(int c) {
    // Index c holds the name for c, so 2 gives "item_03_05". Growing the list or reusing scratch
    // can invalidate an earlier result, so the reference is for use at once.
    static std::vector<std::string> names;
    if (c < 0 || c >= 64) {
        static std::string scratch;
        scratch = fmt::format("item_{:02}_05", c + 1);
        return scratch;
    }
    while (static_cast<int>(names.size()) <= c) names.push_back(fmt::format("item_{:02}_05", names.size() + 1));
    return names[static_cast<std::size_t>(c)];
}

}  // namespace

void IColorableComponent::OnEnable() {
    Item* piece = itemComponent();
    // Colours from kUniqueColorBase on match nothing, whatever the level's colour limit.
    if (piece && !piece->Combinable) color = Scripts::Items::kUniqueColorBase + GetHashCode();
}

const std::vector<std::string>& IColorableComponent::GetSprites(int level) const {
    static const std::vector<std::string> none;
    if (level == 0) level = 1;
    for (const auto& set : Sprites)
        if (set.level == level) return set.Sprites;
    return Sprites.empty() ? none : Sprites.front().Sprites;
}

void IColorableComponent::SetColor(int c) {
    const auto& sprites = GetSprites(LevelNumber());
    Item* piece = itemComponent();
    const int limit = ColorLimitFor(piece ? piece->square : nullptr);
    // Only real colours: a value past the sprites or the level's colour limit is ignored.
    if (c < 0 || c >= static_cast<int>(sprites.size()) || c >= limit) return;
    // Here value and picture part: color gets a unique number, while c still picks the sprite and
    // goes to the listeners. With a limit of 6 and c = 2, color becomes 6 or more but sprite 2 is
    // shown.
    if (piece && IsBonusType(piece->currentType) && RandomColorOnAwake) {
        piece->PlaySpineAnimation("state_idle", -1, 1);
        color = ColorGenerator::GenRandomColor(piece->square);
    } else {
        color = c;
        if (piece) piece->SetSpineAnimationName(ColourAnimationName(c));
    }
    shownSprite = sprites[static_cast<std::size_t>(c)];
    if (piece) piece->OnColorChanged(c);
    for (IColorChangable* listener : listeners_) listener->OnColorChanged(c);
}

void IColorableComponent::RandomizeColor() {
    Item* piece = itemComponent();
    const int c = ColorGenerator::GenColor(piece ? piece->square : nullptr);
    SetColor(c);
    // Followers get the same draw, but each checks it against its own sprites and limit, and does
    // not pass it to followers of its own.
    for (const auto& follower : iColorableComponents)
        if (follower && follower.get() != this) follower->SetColor(c);
}

void IColorableComponent::AddListener(IColorChangable* listener) {
    // The list holds plain pointers and owns nothing, so a listener has to remove itself before it
    // is destroyed, as NestedColor does in OnDestroy.
    if (std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end()) listeners_.push_back(listener);
}

void IColorableComponent::RemoveListener(IColorChangable* listener) { std::erase(listeners_, listener); }

void NestedColor::Start() {
    auto parent = GetComponentInParent<IColorableComponent>(true);
    if (!parent) return;
    parent_ = parent;
    sprites_ = parent->GetSprites(LevelNumber());
    parent->AddListener(this);
    // Colours set before this listener was added were missed, so the current one is applied now; a
    // value past the sprites leaves shownSprite alone.
    OnColorChanged(parent->color);
}

void NestedColor::OnDestroy() {
    if (auto parent = parent_.lock()) parent->RemoveListener(this);
}

void NestedColor::OnColorChanged(int c) {
    if (c >= 0 && c < static_cast<int>(sprites_.size())) shownSprite = sprites_[static_cast<std::size_t>(c)];
}

int ColorGenerator::GenColor(Square* square) {
    const int limit = ColorLimitFor(square);
    // Counts per colour on the stack for the usual colour limits: every piece of a fill asks this once.
    constexpr int kOnStack = 32;
    std::array<int, kOnStack> onStack{};
    std::vector<int> onHeap;
    int* counts = onStack.data();
    if (limit > kOnStack) {
        onHeap.resize(static_cast<std::size_t>(limit));
        counts = onHeap.data();
    }
    // A colour is blocked from a count of 2 on. With 5 colours and 3 blocked the draw repeats
    // until a free one comes; from 4 blocked on the first draw stands, so the loop cannot run
    // without end.
    int blocked = 0;
    if (square) {
        square->GetMatchColorsAround(limit, counts);
        for (int c = 0; c < limit; ++c)
            if (counts[c] >= 2) ++blocked;
    }
    auto isBlocked = [&](int c) { return square && c >= 0 && c < limit && counts[c] >= 2; };
    int c = engine::Random::Range(0, limit);
    while (isBlocked(c) && blocked < limit - 1) c = engine::Random::Range(0, limit);
    return c;
}

int ColorGenerator::GenRandomColor(Square* square) {
    const int limit = ColorLimitFor(square);
    const std::vector<int> used = square ? square->GetItemsColorInSeq() : std::vector<int>{};
    int c = engine::Random::Range(limit, 2147483646);
    while (std::find(used.begin(), used.end(), c) != used.end()) c = engine::Random::Range(limit, 2147483646);
    return c;
}

}  // namespace Corvela
