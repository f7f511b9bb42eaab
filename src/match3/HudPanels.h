#pragma once
// Small panel components of the match-3 scene: the lives shop, which shows
// its refill price and hides the buy button without in-app purchases, the
// tutorial page switcher and the scene's button handlers.
#include <memory>
#include <vector>

#include "runtime/engine/Behaviour.h"

namespace engine {
class GameObject;
}
namespace ui {
class Label;
class Sprite;
}

namespace Corvela {

class LifeShop final : public engine::Behaviour {
public:
    static constexpr const char* kPricePath = "Image/Buttons/BuyLife/Price";
    static constexpr const char* kBuyPath = "Image/Buttons/BuyLife";
    int CostIfRefill = 12;  // gems; the buy button reads it back from the price label

private:
    void OnEnable() override;
};

class Tutorial final : public engine::Behaviour {
public:
    std::vector<std::shared_ptr<engine::GameObject>> tutorials;  // the pages
    int i = 0;  // the page shown; kept between enablings

    void Next();
    void Back();

private:
    void OnEnable() override;
    void Show(int page);
};

// The goals of the level to play, on a menu: the first goal's description
// and one picture per goal icon on the image slots of its direct children.
class MenuTargetIcon final : public engine::Behaviour {
public:
    ui::Label* description = nullptr;
    std::vector<ui::Sprite*> images;  // taken on waking, in child order

private:
    void Awake() override;
    void OnEnable() override;
};

// Button handlers; every press plays the "click" sound.
class GUIEvents final : public engine::Behaviour {
public:
    static constexpr float kPlayDelay = 1.0f;

    void Settings();
    // During play: shows "CanvasGlobal"/"MenuPause".
    void Pause();
    // Loads the map scene ("Scriptable/MapSwitcher") one second later.
    void Play();
    void FaceBookLogin();
    void FaceBookLogout();
    void Share();

private:
    void Update() override;
    engine::Routine LoadMapLater();
    void Click();
};

}  // namespace Corvela
