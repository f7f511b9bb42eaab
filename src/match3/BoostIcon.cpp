#include "match3/BoostIcon.h"

namespace Corvela {

engine::GameObject* BoostIcon::Child(std::string_view name) const {
    engine::Transform* child = transform() ? transform()->Find(name) : nullptr;
    return child ? child->owner() : nullptr;
}

void BoostIcon::LockBoost() {
    if (auto* lock = Child("Lock")) lock->SetActive(true);
    if (auto* indicator = Child("Indicator")) indicator->SetActive(false);
}

void BoostIcon::UnLockBoost() {
    if (auto* lock = Child("Lock")) lock->SetActive(false);
    if (auto* indicator = Child("Indicator")) indicator->SetActive(true);
}

bool BoostIcon::IsLocked() const {
    auto* lock = Child("Lock");
    return lock && lock->activeSelf();
}

}  // namespace Corvela
