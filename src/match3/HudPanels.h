#pragma once
// Two small panel components of the match-3 scene: the lives shop, which
// shows its refill price and hides the buy button without in-app purchases,
// and the tutorial page switcher.
#include <memory>
#include <vector>

#include "runtime/engine/Behaviour.h"

namespace engine {
class GameObject;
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

}  // namespace Corvela
