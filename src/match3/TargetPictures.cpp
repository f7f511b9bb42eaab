/*
 * Reads which pictures an object and its children show, and keeps the list of live goal markers.
 * PicturesOf gathers names with drawing order and square, and CountMatching compares those names
 * with a goal's list. Each TargetComponent enters the shared list when constructed and leaves it
 * when destructed, so a board count can walk the markers without searching the scene. The quitting
 * flag is shared by all markers: once one hears of the quit, none raises OnDestroyEvent.
 */
#include "match3/TargetPictures.h"

#include <algorithm>

#include "match3/ColorableComponent.h"
#include "match3/Item.h"
#include "match3/Match3Reset.h"
#include "match3/Square.h"
#include "runtime/engine/GameObject.h"

namespace Corvela {

using Scripts::Items::Item;

namespace {

// The piece a picture of a piece's part belongs to, for its drawing order and square.
ShownPicture PiecePicture(const engine::Component& part, const std::string& name) {
    // A part without a piece above it keeps order 0 and no square.
    ShownPicture shown{name, 0, nullptr};
    if (auto piece = part.GetComponentInParent<Item>(true)) {
        shown.sortingOrder = piece->sortingOrder;
        shown.square = piece->square;
    }
    return shown;
}

// Created on first use, so a marker built during static initialisation finds the list ready. It
// holds plain pointers without owning them; creating or deleting a marker while looping over it
// invalidates the loop.
std::vector<TargetComponent*>& Markers() {
    static std::vector<TargetComponent*> markers;
    return markers;
}

// Set once the application quits: markers going with it are not reported.
bool quitting = false;

}  // namespace

std::vector<ShownPicture> PicturesOf(const engine::GameObject& object) {
    std::vector<ShownPicture> out;
    for (const auto& c : object.GetComponentsInChildren<IColorableComponent>())
        if (!c->shownSprite.empty()) out.push_back(PiecePicture(*c, c->shownSprite));
    for (const auto& c : object.GetComponentsInChildren<NestedColor>())
        if (!c->shownSprite.empty()) out.push_back(PiecePicture(*c, c->shownSprite));
    for (const auto& c : object.GetComponentsInChildren<FixedPicture>())
        if (!c->sprite.empty()) out.push_back(PiecePicture(*c, c->sprite));
    for (const auto& s : object.GetComponentsInChildren<Square>()) {
        if (!s->spriteShown || s->sprite.empty() || s->destroyed()) continue;
        // A layer reports its main square, so every layer of one cell leads to the same square.
        Square* main = s->mainSquare ? s->mainSquare : s.get();
        out.push_back(ShownPicture{s->sprite, s->sortingOrder, main});
    }
    return out;
}

int CountMatching(const std::vector<ShownPicture>& shown, const std::vector<std::string>& pictures) {
    int n = 0;
    // Shown a, a, b against the list a, b, b gives 1 + 1 + 2 = 4.
    for (const auto& s : shown) n += static_cast<int>(std::count(pictures.begin(), pictures.end(), s.name));
    return n;
}

engine::Event<void(engine::GameObject&)> TargetComponent::OnDestroyEvent;

TargetComponent::TargetComponent() { Markers().push_back(this); }

TargetComponent::~TargetComponent() { std::erase(Markers(), this); }

const std::vector<TargetComponent*>& TargetComponent::All() { return Markers(); }

// The piece is asked first; its field is returned even when that is null.
FieldBoard* TargetComponent::field() const {
    if (auto piece = GetComponent<Item>()) return piece->field;
    if (auto square = GetComponent<Square>()) return square->field;
    return nullptr;
}

void TargetComponent::OnApplicationQuit() { quitting = true; }

void ResetTargetMarkersForTests() {
    quitting = false;
    TargetComponent::OnDestroyEvent.Clear();
}

void TargetComponent::OnDestroy() {
    if (quitting || reported_) return;
    // Set before the event is raised, so a handler that leads back here cannot report the marker
    // twice.
    reported_ = true;
    if (auto object = gameObject()) OnDestroyEvent(*object);
}

}  // namespace Corvela
