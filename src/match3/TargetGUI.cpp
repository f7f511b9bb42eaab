/*
 * Shows the level's goals as a row of icons with remaining counts and marks. The group listens for
 * the loaded level and hands one counter to each icon; the icon then reads its counter every frame
 * and sets its check or cross twice a second from the text shown. Icons also enter a shared list,
 * through which other code finds one by its picture name, for example to get its position.
 */
#include "match3/TargetGUI.h"

#include <algorithm>

#include "match3/LevelManager.h"
#include "match3/LocalizationManager.h"
#include "match3/Targets.h"
#include "runtime/engine/GameObject.h"
#include "runtime/engine/PlayerPrefs.h"
#include "runtime/engine/Time.h"
#include "runtime/engine/Transform.h"
#include "runtime/ui/Label.h"
#include "runtime/ui/Sprite.h"

namespace Corvela {

namespace {

// Holds raw pointers that the constructor adds and the destructor removes, so an entry does not
// outlive its icon. Inactive icons stay listed, and Find skips them.
std::vector<TargetGUI*>& Icons() {
    static std::vector<TargetGUI*> icons;
    return icons;
}

constexpr float kPulseEvery = 5.0f;
constexpr float kPulseHalf = 0.4f;
constexpr int kPulses = 4;
constexpr float kPulseScale = 1.2f;
// Localised caption of the level number on the goal panel.
constexpr int kLevelTextId = 22;

}  // namespace

// --- one icon ---------------------------------------------------------------------------------

TargetGUI::TargetGUI() { Icons().push_back(this); }

TargetGUI::~TargetGUI() { std::erase(Icons(), this); }

void TargetGUI::OnEnable() {
    if (check) check->SetActive(false);
    if (cross) cross->SetActive(false);
    StartCoroutine(CheckMarks());
}

// Only a weak reference is kept, so the icon does not keep the counter alive. A null target drops
// the counter but leaves picture and text as they were.
void TargetGUI::SetTarget(const std::shared_ptr<TargetCounter>& target) {
    counter_ = target;
    if (!target) return;
    if (image) image->SetSpriteName(target->extraObject);
    if (label) label->SetText(std::to_string(target->GetCount(true)));
    if (auto self = GetComponent<TargetGUI>()) target->BindGUI(self);
}

void TargetGUI::Clear() {
    counter_.reset();
    if (check) check->SetActive(false);
    if (cross) cross->SetActive(false);
}

void TargetGUI::Update() {
    if (auto target = counter_.lock(); target && label) label->SetText(std::to_string(target->GetCount(true)));
}

engine::Routine TargetGUI::CheckMarks() {
    for (;;) {
        co_await engine::WaitForSeconds(0.5f);
        if (!label || counter_.expired()) continue;
        // The label's text is the source here, not the counter, so a change to how Update writes
        // the number must keep "0" for a finished goal.
        const bool done = label->text() == "0";
        if (check) check->SetActive(done);
        if (cross) cross->SetActive(!done && LevelManager::GetGameStatus() == GameState::PreFailed);
    }
}

TargetGUI* TargetGUI::Find(const std::string& pictureName) {
    for (TargetGUI* icon : Icons()) {
        if (!engine::Alive(icon) || !icon->isActiveAndEnabled() || !icon->image) continue;
        if (icon->image->spriteName() == pictureName) return icon;
    }
    return nullptr;
}

// An unknown or hidden picture gives the origin, which a caller cannot tell from an icon standing
// there.
engine::Vector3 TargetGUI::GetTargetGUIPosition(const std::string& pictureName) {
    TargetGUI* icon = Find(pictureName);
    return icon ? icon->transform()->position() : engine::Vector3(0, 0, 0);
}

void TargetGUI::StartStarPulse(int starNumber) {
    if (isActiveAndEnabled()) StartCoroutine(StarPulse(starNumber));
}

// Endless loop: a 5 s pause, then four pulses of 0.8 s. The bar is looked up again each round, so
// a missing bar or a star number out of range only skips that round.
engine::Routine TargetGUI::StarPulse(int starNumber) {
    for (;;) {
        co_await engine::WaitForSeconds(kPulseEvery);
        auto bar = engine::GameObject::Find("ProgressBar");
        engine::Transform* stars = bar ? bar->transform()->Find("Stars") : nullptr;
        if (!stars || starNumber < 1 || starNumber > stars->childCount()) continue;
        engine::Transform* star = stars->GetChild(starNumber - 1);
        // Every frame scales from this stored size and not from the current one, so rounding does
        // not add up over the pulses.
        const engine::Vector3 rest = star->localScale();
        for (int i = 0; i < kPulses * 2; ++i) {
            // Out to the larger scale and back: four ping-pongs of 0.4 s each way.
            const bool out = i % 2 == 0;
            float t = 0;
            while (t < kPulseHalf) {
                co_await engine::NextFrame();
                t += engine::Time::deltaTime();
                const float u = std::min(t / kPulseHalf, 1.0f);
                // Halfway through a swing, at t = 0.2, both directions give 1.1.
                const float k = out ? 1 + (kPulseScale - 1) * u : kPulseScale - (kPulseScale - 1) * u;
                star->SetLocalScale(engine::Vector3(rest.x * k, rest.y * k, rest.z));
            }
        }
        // Ends each round on the exact starting size, which the next round reads as its rest size.
        star->SetLocalScale(rest);
    }
}

// --- the group --------------------------------------------------------------------------------

void TargetGUIGroup::Awake() {
    // Icons that were set beforehand are kept. Otherwise the direct children are taken, and their
    // order becomes the order of the slots.
    if (!icons.empty()) return;
    for (int c = 0; c < transform()->childCount(); ++c)
        if (auto icon = transform()->GetChild(c)->GetComponent<TargetGUI>()) icons.push_back(icon.get());
}

void TargetGUIGroup::OnEnable() {
    for (TargetGUI* icon : icons) {
        // Drops the previous level's counter and marks, so a reopened panel does not show them
        // before the new targets arrive.
        icon->Clear();
        icon->gameObject()->SetActive(false);
    }
    ShowLevel();
    Subscribe(true);
    // On a panel opened during the level (the failure panel) the level is there already.
    if (LevelManager::THIS && LevelManager::THIS->levelLoaded) SetTargets();
}

TargetGUIGroup::~TargetGUIGroup() { Subscribe(false); }

void TargetGUIGroup::OnDisable() { Subscribe(false); }

void TargetGUIGroup::OnDestroy() { Subscribe(false); }

void TargetGUIGroup::Subscribe(bool on) {
    // Makes repeated calls harmless: disabling, destroying and the destructor all unsubscribe, but
    // the handler is removed once.
    if (on == subscribed_) return;
    const engine::Delegate<void()> handler(this, &TargetGUIGroup::OnLevelLoaded);
    if (on) LevelManager::OnLevelLoaded += handler;
    else LevelManager::OnLevelLoaded -= handler;
    subscribed_ = on;
}

void TargetGUIGroup::OnLevelLoaded() { SetTargets(); }

void TargetGUIGroup::ShowLevel() {
    if (levelLabel)
        levelLabel->SetText(LocalizationManager::GetText(kLevelTextId, "Level") + " " +
                            std::to_string(engine::PlayerPrefs::GetInt("OpenLevel", 1)));
}

// May run more than once per panel, on enabling and again when a level loads, so it rewrites every
// slot. Does nothing until level data exists.
void TargetGUIGroup::SetTargets() {
    LevelManager* lm = LevelManager::THIS;
    if (!lm || !lm->levelData) return;
    ShowLevel();
    const LevelData& level = *lm->levelData;
    if (description) {
        if (auto kind = level.GetFirstTarget(true)) description->SetText(kind->GetDescription());
        else
            description->SetText(std::string());
    }
    const float gap = level.IsTargetByNameExist("JellyBlock") ? 0.0f : spacing;
    const auto counters = level.GetTargetContainersForUI();
    // The shown icons stand in a row centred on the group.
    const std::size_t shown = std::min(counters.size(), icons.size());
    // With three icons, a width of 100 and a gap of 20, the first stands at -0.5 * 2 * 120 = -120
    // and the others at 0 and 120. The test for zero keeps the unsigned count from wrapping.
    const float first = -0.5f * static_cast<float>(shown > 0 ? shown - 1 : 0) * (iconWidth + gap);
    std::size_t slot = 0;
    for (const auto& counter : counters) {
        // Counters beyond the number of icons are not shown.
        if (slot >= icons.size()) break;
        TargetGUI* icon = icons[slot];
        icon->gameObject()->SetActive(true);
        icon->SetTarget(counter);
        icon->transform()->SetLocalPosition(engine::Vector3(first + static_cast<float>(slot) * (iconWidth + gap), 0, 0));
        ++slot;
    }
    // Hides the slots left over when this level has fewer goals than icons.
    for (; slot < icons.size(); ++slot) {
        icons[slot]->Clear();
        icons[slot]->gameObject()->SetActive(false);
    }
}

}  // namespace Corvela
