#pragma once
// The colour of a piece: its value (0 to colorLimit - 1 are real colours that
// index the sprite sets; higher values are unique colours that match
// nothing), the sprite sets per level, and the listeners that follow a
// change (the piece itself, nested sprites). ColorGenerator draws colours
// that do not complete a line.
#include <memory>
#include <string>
#include <vector>

#include "runtime/engine/Behaviour.h"

namespace Corvela {

class Square;
namespace Scripts::Items {
class Item;
}

struct SpritePerLevel {
    int level = 0;
    std::vector<std::string> Sprites;  // one sprite name per colour
};

class IColorChangable {
public:
    virtual ~IColorChangable() = default;
    virtual void OnColorChanged(int color) = 0;
};

class IColorableComponent final : public engine::Behaviour {
public:
    int color = 0;
    std::vector<SpritePerLevel> Sprites;
    bool randomEditorSprite = false;
    bool RandomColorOnAwake = false;
    std::vector<std::shared_ptr<IColorableComponent>> iColorableComponents;  // follow this one's colour
    // The sprite now shown by the piece's sprite (the colour's entry of the level's set).
    std::string shownSprite;

    [[nodiscard]] Scripts::Items::Item* itemComponent() const;
    // Ignored for c < 0 or c past the level's sprite set; bonus kinds with
    // RandomColorOnAwake take a unique colour instead.
    void SetColor(int c);
    void RandomizeColor();
    // The set of a level (0 counts as 1), else the first set.
    [[nodiscard]] const std::vector<std::string>& GetSprites(int level) const;
    void AddListener(IColorChangable* listener);
    void RemoveListener(IColorChangable* listener);

private:
    void OnEnable() override;
    std::vector<IColorChangable*> listeners_;
    // The piece found on this component's own object; asked on every colour
    // change, so the parent search runs only while none is found there.
    mutable std::weak_ptr<Scripts::Items::Item> ownPiece_;
};

// A child sprite that follows the colour of its piece.
class NestedColor final : public engine::Behaviour, public IColorChangable {
public:
    std::string shownSprite;
    void OnColorChanged(int color) override;

private:
    void Start() override;
    void OnDestroy() override;
    std::vector<std::string> sprites_;
    std::weak_ptr<IColorableComponent> parent_;
};

class ColorGenerator {
public:
    // A colour 0 .. colorLimit-1 that the square's neighbourhood does not already line up twice.
    [[nodiscard]] static int GenColor(Square* square);
    // A unique colour (colorLimit or more) that no piece of the square's field shows.
    [[nodiscard]] static int GenRandomColor(Square* square);
};

}  // namespace Corvela
