/*
 * Copies the state of the board into sprite renderers right before a frame is drawn. OnEnable
 * registers a frame hook that calls Present, which walks the squares of the live boards and then
 * the known pieces, and PresentSquare and PresentPiece write picture, size and drawing order. Both
 * caches belong to one hierarchy version and are dropped when it changes. Data flows one way, from
 * the game objects to the sprites.
 */
#include "match3/presentation/BoardPresenter.h"

#include <cctype>
#include <cmath>

#include "match3/ColorableComponent.h"
#include "match3/FieldBoard.h"
#include "match3/Item.h"
#include "match3/ItemsTypes.h"
#include "match3/LevelManager.h"
#include "match3/Square.h"
#include "runtime/engine/GameObject.h"
#include "runtime/engine/Transform.h"
#include "runtime/render/SoftwareRenderer.h"
#include "runtime/render/SpriteRenderer.h"

namespace Corvela {

namespace {

std::shared_ptr<render::SpriteRenderer> SpriteOn(engine::GameObject& object) {
    auto sprite = object.GetComponent<render::SpriteRenderer>();
    if (!sprite) sprite = object.AddComponent<render::SpriteRenderer>();
    return sprite;
}

}  // namespace

void BoardPresenter::Awake() { render::SpritePictures::AddFolder(kPictureFolder); }

void BoardPresenter::OnEnable() {
    // The hook holds a weak reference, so it neither keeps the presenter alive nor calls Present
    // on one that has been destroyed.
    std::weak_ptr<BoardPresenter> self = std::static_pointer_cast<BoardPresenter>(shared_from_this());
    frameStartHook_ = render::SoftwareRenderer::Instance().AddFrameStartHook([self] {
        if (auto presenter = self.lock(); presenter && engine::Alive(presenter)) presenter->Present();
    });
}

void BoardPresenter::OnDisable() {
    // A handle of 0 means no hook is registered, so disabling twice removes nothing twice.
    if (frameStartHook_) render::SoftwareRenderer::Instance().RemoveFrameStartHook(frameStartHook_);
    frameStartHook_ = 0;
}

std::string BoardPresenter::PieceSprite(const Scripts::Items::Item& piece) {
    if (piece.colorableComponent && !piece.colorableComponent->shownSprite.empty())
        return piece.colorableComponent->shownSprite;
    std::string name = "item_" + ItemsTypeName(piece.currentType);
    // The cast to unsigned char is required, because tolower is undefined for negative char
    // values.
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name;
}

void BoardPresenter::Present() {
    LevelManager* level = LevelManager::THIS;
    if (!level) return;
    // Layer entries are matched by raw Square pointer, so they must not outlive the hierarchy they
    // were taken from.
    if (layersVersion_ != engine::GameObject::HierarchyVersion()) {
        layers_.clear();
        layersVersion_ = engine::GameObject::HierarchyVersion();
    }
    // Runs on across all boards. If the first board has two squares with one block layer each, it
    // uses slots 0 to 3 and the next board starts at 4.
    std::size_t slot = 0;
    for (const auto& field : level->fieldBoards) {
        if (!engine::Alive(field)) continue;
        for (Square* square : field->squaresArray)
            if (square) PresentSquare(*field, *square, slot);
    }
    if (piecesVersion_ != engine::GameObject::HierarchyVersion()) {
        pieces_.clear();
        // The sprite part starts empty, and PresentPiece fills it when the piece is first shown.
        for (auto& piece : engine::Object::FindObjectsOfType<Scripts::Items::Item>()) pieces_.push_back({piece, {}});
        piecesVersion_ = engine::GameObject::HierarchyVersion();
    }
    // The current board gives the size: a pooled or leaving piece may still
    // point at a square of a board that is gone.
    const FieldBoard* field = level->field();
    for (PieceView& view : pieces_) {
        auto piece = view.piece.lock();
        // Checked on each call, since a cached piece can be switched off or destroyed after the
        // search.
        if (engine::Alive(piece) && piece->isActiveAndEnabled()) PresentPiece(*piece, view, field);
    }
}

void BoardPresenter::PresentSquare(const FieldBoard& field, Square& square, std::size_t& slot) {
    auto place = [&](Square& layer) {
        std::shared_ptr<render::SpriteRenderer> sprite;
        // A slot is used only if it still holds this very layer. When a dead layer drops out of
        // the walk, the later ones shift by a slot, miss here and are entered again.
        if (slot < layers_.size() && layers_[slot].layer == &layer) sprite = layers_[slot].sprite.lock();
        if (!sprite) {
            auto object = layer.gameObject();
            if (!object) return;
            sprite = SpriteOn(*object);
            if (!sprite) return;
            if (slot >= layers_.size()) layers_.resize(slot + 1);
            layers_[slot] = {&layer, sprite};
        }
        // Reached only with a sprite in hand, so a layer that returned early leaves no gap in the
        // numbering.
        ++slot;
        // Only the picture name is cleared. The renderer stays attached, ready for the layer to be
        // shown again.
        if (!layer.spriteShown) sprite->sprite.clear();
        else if (sprite->sprite != layer.sprite) sprite->sprite = layer.sprite;
        // A layer of 2 by 1 squares on a 0.7 grid gets 1.4 by 0.7, and a size of 0 or less counts
        // as 1.
        sprite->size = {field.squareWidth * static_cast<float>(std::max(1, layer.sizeInSquares.x)),
                        field.squareHeight * static_cast<float>(std::max(1, layer.sizeInSquares.y))};
        if (sprite->sortingLayerName() != "Default") sprite->SetSortingLayerName("Default");
        sprite->SetSortingOrder(layer.sortingOrder);
    };
    // The square goes first and its block layers follow in list order. The slots rely on this
    // order being the same on each call.
    place(square);
    for (const auto& layer : square.subSquares)
        if (engine::Alive(layer)) place(*layer);
}

void BoardPresenter::PresentPiece(Scripts::Items::Item& piece, PieceView& view, const FieldBoard* field) {
    engine::GameObject* object = piece.owner();
    if (!object) return;
    auto sprite = view.sprite.lock();
    if (!sprite) {
        // The template's "Sprite" child carries the picture when it has one.
        engine::Transform* child = object->transform()->Find("Sprite");
        engine::GameObject* target = child ? child->owner() : object;
        if (!target) return;
        sprite = SpriteOn(*target);
        if (!sprite) return;
        view.sprite = sprite;
    }
    // 0.7 stands in for the square size while there is no current board.
    const float w = field ? field->squareWidth : 0.7f;
    const float h = field ? field->squareHeight : 0.7f;
    if (piece.colorableComponent && !piece.colorableComponent->shownSprite.empty()) {
        if (sprite->sprite != piece.colorableComponent->shownSprite) sprite->sprite = piece.colorableComponent->shownSprite;
    } else {
        sprite->sprite = PieceSprite(piece);
    }
    // Sized against the scale squares give their pieces, so the picture fills
    // its share of the square while an animation's own scaling still shows.
    const engine::Vector3 made = object->transform()->localScale();
    // Near-zero scales count as 1 to keep the division below finite, and a mirrored (negative)
    // scale gives the same size as a positive one.
    const float sx = std::fabs(made.x) > 1e-4f ? std::fabs(made.x) : 1.0f;
    const float sy = std::fabs(made.y) > 1e-4f ? std::fabs(made.y) : 1.0f;
    // With a 0.7 square, pieceScale 0.9 and an object scale of 0.5 this is 0.7 * 0.9 / 0.5 = 1.26,
    // which the scale brings back to 0.63. Only the object's own scale is divided out, so a scale
    // on the "Sprite" child still shows.
    sprite->size = {w * pieceScale / sx, h * pieceScale / sy};
    if (sprite->sortingLayerName() != "Default") sprite->SetSortingLayerName("Default");
    sprite->SetSortingOrder(piece.sortingOrder);
}

}  // namespace Corvela
