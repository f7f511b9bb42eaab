/*
 * Fills the small menu panels when they are enabled and answers their buttons. Parts are looked up
 * by child path or child order, and a part that is absent is skipped. Sounds, the settings panel
 * and the shop and login switches go through IHudLevel::Current, which may be null and is tested
 * before use. Leaving for the map runs through a delayed routine on the GUIEvents object.
 */
#include "match3/HudPanels.h"

#include <algorithm>
#include <string>

#include "match3/DebugSettings.h"
#include "match3/HudLabels.h"
#include "match3/LevelManager.h"
#include "match3/LoadingManager.h"
#include "match3/Match3Resources.h"
#include "match3/Targets.h"
#include "runtime/engine/PlayerPrefs.h"
#include "runtime/ui/Sprite.h"
#include "runtime/engine/SceneManager.h"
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
    // All pages go off first, so exactly the page at i shows whatever state the scene left them
    // in.
    for (auto& page : tutorials)
        if (page) page->SetActive(false);
    Show(i);
}

// An index out of range or an empty slot shows nothing, so OnEnable may call this with no pages at
// all.
void Tutorial::Show(int page) {
    if (page >= 0 && page < static_cast<int>(tutorials.size()) && tutorials[page]) tutorials[page]->SetActive(true);
}

void Tutorial::Next() {
    // Must come before the clamp: with no pages the upper bound would be -1, below the lower bound
    // 0, which std::clamp does not allow.
    if (tutorials.empty()) return;
    if (i >= 0 && i < static_cast<int>(tutorials.size()) && tutorials[i]) tutorials[i]->SetActive(false);
    // Stops at the last page: with 3 pages, i = 2 stays 2 and the page just hidden is shown again.
    i = std::clamp(i + 1, 0, static_cast<int>(tutorials.size()) - 1);
    Show(i);
}

void Tutorial::Back() {
    if (tutorials.empty()) return;
    if (i >= 0 && i < static_cast<int>(tutorials.size()) && tutorials[i]) tutorials[i]->SetActive(false);
    // Stops at the first page: from 0, the -1 is clamped back to 0.
    i = std::clamp(i - 1, 0, static_cast<int>(tutorials.size()) - 1);
    Show(i);
}

void MenuTargetIcon::Awake() {
    images.clear();
    for (int c = 0; c < transform()->childCount(); ++c) {
        if (auto image = transform()->GetChild(c)->GetComponent<ui::Sprite>()) images.push_back(image.get());
    }
}

void MenuTargetIcon::OnEnable() {
    // The loop below turns on just the slots it fills, so slots used at an earlier enabling must
    // be cleared first.
    for (auto* image : images) image->SetEnabled(false);
    auto record = LoadingManager::LoadForPlay(engine::PlayerPrefs::GetInt("OpenLevel"));
    if (!record) return;
    const auto counters = record->GetTargetContainersForUI();
    if (description && !counters.empty() && counters.front()->targetLevel) {
        description->SetText(counters.front()->targetLevel->GetDescription());
    }
    // The icons of the goals that have one, as many as there are slots.
    std::size_t slot = 0;
    for (const auto& counter : counters) {
        if (slot >= images.size()) break;
        // A goal without an icon takes no slot: for the icons "", "a", "b" the first slot gets "a"
        // and the second "b".
        if (counter->extraObject.empty()) continue;
        images[slot]->SetSpriteName(counter->extraObject);
        images[slot]->SetEnabled(true);
        ++slot;
    }
}

void GUIEvents::Click() {
    if (IHudLevel::Current) IHudLevel::Current->PlaySound("click");
}

void GUIEvents::Settings() {
    Click();
    if (IHudLevel::Current) IHudLevel::Current->ShowSettings();
}

void GUIEvents::Pause() {
    Click();
    // Outside play the press still clicks but opens no menu.
    if (LevelManager::GetGameStatus() != GameState::Playing) return;
    auto canvas = engine::GameObject::Find("CanvasGlobal");
    if (!canvas) return;
    if (auto* menu = canvas->transform()->Find("MenuPause")) menu->gameObject()->SetActive(true);
}

void GUIEvents::Play() {
    Click();
    StartCoroutine(LoadMapLater());
}

engine::Routine GUIEvents::LoadMapLater() {
    co_await engine::WaitForSeconds(kPlayDelay);
    auto switcher = Match3Resources::Load<MapSwitcher>("Scriptable/MapSwitcher");
    // Without the asset, a default-built MapSwitcher supplies the scene name, so the button still
    // leads on.
    engine::SceneManager::LoadScene(switcher ? switcher->GetSceneName() : MapSwitcher().GetSceneName());
}

// Social login and sharing are not offered in this game.
void GUIEvents::FaceBookLogin() { Click(); }
void GUIEvents::FaceBookLogout() { Click(); }
void GUIEvents::Share() { Click(); }

void GUIEvents::Update() {
    const std::string& own = name();
    if (own != "FaceBook" && own != "Share" && own != "FaceBookLogout") return;
    // The object switches itself off here, on its first update without social login.
    if (!IHudLevel::Current || !IHudLevel::Current->FacebookEnable()) gameObject()->SetActive(false);
}

}  // namespace Corvela
