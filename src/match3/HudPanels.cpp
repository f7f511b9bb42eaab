#include "match3/HudPanels.h"

#include <algorithm>
#include <string>

#include "match3/HudLabels.h"
#include "runtime/engine/GameObject.h"
#include "runtime/engine/Transform.h"
#include "runtime/ui/Label.h"

namespace Corvela {

void LifeShop::OnEnable() {
    if (auto* price = transform()->Find(kPricePath)) {
        if (auto label = price->GetComponent<ui::Label>()) label->SetText(std::to_string(CostIfRefill));
    }
    if (IHudLevel::Current && !IHudLevel::Current->enableInApps()) {
        if (auto* buy = transform()->Find(kBuyPath)) buy->gameObject()->SetActive(false);
    }
}

void Tutorial::OnEnable() {
    for (auto& page : tutorials)
        if (page) page->SetActive(false);
    Show(i);
}

void Tutorial::Show(int page) {
    if (page >= 0 && page < static_cast<int>(tutorials.size()) && tutorials[page]) tutorials[page]->SetActive(true);
}

void Tutorial::Next() {
    if (tutorials.empty()) return;
    if (i >= 0 && i < static_cast<int>(tutorials.size()) && tutorials[i]) tutorials[i]->SetActive(false);
    i = std::clamp(i + 1, 0, static_cast<int>(tutorials.size()) - 1);
    Show(i);
}

void Tutorial::Back() {
    if (tutorials.empty()) return;
    if (i >= 0 && i < static_cast<int>(tutorials.size()) && tutorials[i]) tutorials[i]->SetActive(false);
    i = std::clamp(i - 1, 0, static_cast<int>(tutorials.size()) - 1);
    Show(i);
}

}  // namespace Corvela
