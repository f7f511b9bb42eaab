/*
 * Drives one boost button from tap to effect. A tap enters ActivateBoost, which undoes a boost
 * already on, opens the shop when none is owned, ticks the icon, or hands it to the level as the
 * activated boost. Ticks of pre-level kinds are written as amounts into the LevelManager, which
 * the icons share, while checkOn keeps the icon's own state. The shop is found through one static
 * weak pointer, and its purchase callback leads back into ActivateBoost.
 */
#include "match3/BoostIcon.h"

#include <fmt/format.h>

#include "match3/BoostShop.h"
#include "match3/HudLabels.h"
#include "match3/InitScript.h"
#include "match3/LevelManager.h"
#include "match3/Match2Lua.h"
#include "match3/MenuReference.h"
#include "runtime/engine/Debug.h"
#include "runtime/engine/GameObject.h"
#include "runtime/engine/Transform.h"
#include "runtime/ui/Button.h"
#include "runtime/ui/Label.h"

namespace Corvela {

std::weak_ptr<Corvela::BoostShop> BoostIcon::BoostShop;

namespace {

bool IsPreLevel(BoostType type) {
    return type == BoostType::Packages || type == BoostType::Stripes || type == BoostType::MulticolorCandy ||
           type == BoostType::Marmalade;
}

void SetActive(const std::shared_ptr<engine::GameObject>& object, bool active) {
    if (engine::Alive(object)) object->SetActive(active);
}

}  // namespace

Corvela::BoostShop* BoostIcon::SharedShop() {
    // The cached shop serves until it dies; then the menus' panel is asked again. A miss stores
    // null, so the next call searches once more. The caller gets a plain pointer that owns
    // nothing.
    if (auto shop = BoostShop.lock(); shop && engine::Alive(shop)) return shop.get();
    auto panel = MenuReference::THIS ? MenuReference::THIS->BoostShop : nullptr;
    auto shop = engine::Alive(panel) ? panel->GetComponent<Corvela::BoostShop>() : nullptr;
    BoostShop = shop;
    return shop.get();
}

engine::GameObject* BoostIcon::Child(std::string_view name) const {
    engine::Transform* child = transform() ? transform()->Find(name) : nullptr;
    return child ? child->owner() : nullptr;
}

void BoostIcon::Awake() {
    if (auto button = gameObject()->GetComponent<ui::Button>())
        button->onClick.Add(engine::Delegate<void()>(this, &BoostIcon::ActivateBoost));
}

void BoostIcon::OnEnable() {
    // Leaving here keeps shown_ false, so Start tries once more when no level manager existed yet.
    if (name() == "Main Camera" || !LevelManager::THIS) return;
    shown_ = true;
    if (LevelManager::GetGameStatus() == GameState::Map) SetActive(check, false);
    // The product is copied, so the icon's record does not point into the shop's list; without a
    // matching entry the old record stays.
    if (Corvela::BoostShop* shop = SharedShop())
        if (const BoostProduct* product = shop->Product(type)) boostProduct = *product;
    ShowCount();
}

// Icons of a scene come alive before the level manager does: they take their product and count at their first frame.
void BoostIcon::Start() {
    if (!shown_) OnEnable();
}

int BoostIcon::OwnedCount() const { return Match2Lua::GetUserAsset(InitScript::OwnedBoostAssetId(type)); }

void BoostIcon::ShowCount() {
    const int owned = OwnedCount();
    if (boostCount) boostCount->SetText(std::to_string(owned));
    SetActive(plus, owned <= 0);
    SetActive(counter, owned > 0);
}

void BoostIcon::ActivateBoost() {
    LevelManager* level = LevelManager::THIS;
    if (level && level->tutorialTime) return;
    if (IHudLevel::Current) IHudLevel::Current->PlaySound("click");
    // Undoing comes before the lock, state and count checks, so an icon that is on can be switched
    // off even where those would refuse a new activation.
    if (checkOn || (level && level->ActivatedBoost() == this)) {
        UnCheckBoost();
        return;
    }
    const GameState state = LevelManager::GetGameStatus();
    if (IsLocked() || (state != GameState::Playing && state != GameState::Map)) return;
    if (OwnedCount() <= 0) {
        // The shop keeps the callback as a member, so a strong pointer in it would keep this icon
        // alive; the weak one lets the icon go.
        std::weak_ptr<BoostIcon> self = std::static_pointer_cast<BoostIcon>(shared_from_this());
        // After a purchase the icon is tapped again for the player, so the boost bought is used at once.
        OpenBoostShop(boostProduct, [self] {
            if (auto icon = self.lock(); icon && engine::Alive(icon)) icon->ActivateBoost();
        });
    } else if (IsPreLevel(type)) {
        Check(true);
    } else if (level) {
        // While pieces still move the boost cannot be applied: the icon is only ticked.
        if (level->dragBlocked) Check(true);
        else level->SetActivatedBoost(this);
    }
    ShowCount();
    if (checkOn) SetActive(plus, false);
}

void BoostIcon::Check(bool checkIt) {
    const int kind = static_cast<int>(type);
    if (kind < 0 || kind > 9) {
        engine::Debug::LogError(fmt::format("[ERROR] BoostIcon \"{}\": boost kind {} does not exist", name(), kind));
        return;
    }
    // ExtraMoves turns a tick request into an untick: Check(true) leaves checkOn false and the
    // mark hidden.
    if (type == BoostType::ExtraMoves) checkIt = false;
    if (LevelManager* level = LevelManager::THIS) {
        // Only the four pre-level kinds write an amount, for example 2 for ticked Stripes and 0
        // once unticked. Other kinds change just checkOn, the mark and the plus sign.
        switch (type) {
            case BoostType::Packages: level->BoostPackage = checkIt ? 2 : 0; break;
            case BoostType::Stripes: level->BoostStriped = checkIt ? 2 : 0; break;
            case BoostType::MulticolorCandy: level->BoostColorfullBomb = checkIt ? 1 : 0; break;
            case BoostType::Marmalade: level->BoostMarmalade = checkIt ? 1 : 0; break;
            default: break;
        }
    }
    checkOn = checkIt;
    SetActive(check, checkIt);
    if (checkIt) SetActive(plus, false);
    else SetActive(plus, OwnedCount() <= 0);
}

void BoostIcon::UnCheckBoost() {
    checkOn = false;
    LevelManager* level = LevelManager::THIS;
    // Off the map the level drops its activated boost and is told to unlock the boosts, while the
    // pre-level amounts stay untouched. On the map Check(false) sets a pre-level kind's amount
    // back to 0.
    if (LevelManager::GetGameStatus() != GameState::Map) {
        SetActive(check, false);
        if (level) {
            level->ClearActivatedBoost();
            level->UnLockBoosts();
        }
    } else {
        Check(false);
    }
}

void BoostIcon::InitBoost() {
    SetActive(check, false);
    SetActive(plus, true);
    // One icon clears the amounts of all four kinds, so InitBoost has to run on the icons before
    // any is ticked; a later call would wipe another icon's amount while its tick stays.
    if (LevelManager* level = LevelManager::THIS) {
        level->BoostPackage = 0;
        level->BoostStriped = 0;
        level->BoostColorfullBomb = 0;
        level->BoostMarmalade = 0;
    }
    // A failed lookup answers 0 (logged by the bridge); the menu opens all the same.
    ShowCount();
    checkOn = false;
}

void BoostIcon::OpenBoostShop(const BoostProduct& boost, std::function<void()> callback) {
    Corvela::BoostShop* shop = SharedShop();
    if (!shop) {
        engine::Debug::LogWarning(fmt::format("[WARNING] BoostIcon \"{}\": the menus have no boost shop", name()));
        return;
    }
    BoostProduct wanted = boost;
    wanted.boostType = type;  // the icon's kind, also when its record was never filled from the shop
    shop->SetBoost(wanted, std::move(callback));
}

void BoostIcon::LockBoost() {
    if (auto* lock = Child("Lock")) lock->SetActive(true);
    if (auto* indicator = Child("Indicator")) indicator->SetActive(false);
}

void BoostIcon::UnLockBoost() {
    if (auto* lock = Child("Lock")) lock->SetActive(false);
    if (auto* indicator = Child("Indicator")) indicator->SetActive(true);
    ShowCount();
}

bool BoostIcon::IsLocked() const {
    auto* lock = Child("Lock");
    return lock && lock->activeSelf();
}

}  // namespace Corvela
