#include "runtime/engine/ComponentCast.h"

namespace engine::detail {

void CastMemo::Add(const std::type_info* type, std::ptrdiff_t offset) {
    // Kept at most half full so a probe ends soon at an empty slot.
    if ((used_ + 1) * 2 > slots_.size()) {
        std::vector<Slot> old = std::move(slots_);
        slots_.assign(old.empty() ? 16 : old.size() * 2, Slot{});
        used_ = 0;
        for (const Slot& slot : old)
            if (slot.type) Add(slot.type, slot.offset);
    }
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = Hash(type) & mask;; i = (i + 1) & mask) {
        Slot& slot = slots_[i];
        if (slot.type == type) {
            slot.offset = offset;
            return;
        }
        if (!slot.type) {
            slot = {type, offset};
            ++used_;
            return;
        }
    }
}

}  // namespace engine::detail
