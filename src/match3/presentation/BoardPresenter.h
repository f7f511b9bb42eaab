#pragma once
// Makes the match-3 board visible to the sprite pass: before the renderer
// draws a frame it brings a SpriteRenderer on each square, block layer and
// active piece in step with its picture (Square::sprite of each layer, the
// piece's shown colour sprite) and drawing order, sized to the field's
// squares. Frames that nothing draws (a headless run) cost nothing.
// Pictures are looked up in "Match3/Sprites" of the resources folder; a
// name without one is drawn as a flat quad of its own colour.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runtime/engine/Behaviour.h"

namespace render {
class SpriteRenderer;
}

namespace Corvela {

class FieldBoard;
class Square;
namespace Scripts::Items {
class Item;
}

class BoardPresenter final : public engine::Behaviour {
public:
    static constexpr const char* kPictureFolder = "Match3/Sprites";
    float pieceScale = 0.9f;  // a piece's quad as a share of its square

    // Brings every sprite up to date now (it also runs before every drawn frame).
    void Present();
    // The picture a piece shows: its colour's sprite, else "item_" + its lower-cased kind.
    [[nodiscard]] static std::string PieceSprite(const Scripts::Items::Item& piece);

private:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void PresentSquare(const FieldBoard& field, Square& square, std::size_t& slot);
    struct PieceView {
        std::weak_ptr<Scripts::Items::Item> piece;
        std::weak_ptr<render::SpriteRenderer> sprite;  // where its picture goes, found when first shown
    };
    void PresentPiece(Scripts::Items::Item& piece, PieceView& view, const FieldBoard* field);

    // The pieces of the last scene search, kept while the hierarchy stays the
    // same: searching every object each frame cost more than the board's moves.
    std::vector<PieceView> pieces_;
    std::uint64_t piecesVersion_ = 0;
    // The sprite of each square layer in the order the boards are walked,
    // kept on the same terms.
    struct LayerView {
        const Square* layer = nullptr;
        std::weak_ptr<render::SpriteRenderer> sprite;
    };
    std::vector<LayerView> layers_;
    std::uint64_t layersVersion_ = 0;
    int frameStartHook_ = 0;  // the renderer's hook while enabled
};

}  // namespace Corvela
