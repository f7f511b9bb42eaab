#pragma once
// A checked downcast from Component to T with the answer of dynamic_cast,
// for the component searches that ask it for every component of every object
// they pass. dynamic_cast walks the class hierarchy and compares type names
// on every miss; here the answer for each concrete component type is worked
// out once per T and kept as an offset, so a later cast is one table look-up.
// The offset is fixed per concrete type because a component type holds one
// Component base.
#include <cstddef>
#include <cstdint>
#include <typeinfo>
#include <type_traits>
#include <vector>

#include "runtime/engine/Component.h"

namespace engine {

namespace detail {

// Concrete type -> offset from its Component base to its T base, or kNotA.
// Open addressing on the type_info address; a type described by two
// type_info objects just takes two entries with the same answer.
class CastMemo {
public:
    static constexpr std::ptrdiff_t kNotA = PTRDIFF_MIN;
    static constexpr std::ptrdiff_t kUnknown = PTRDIFF_MIN + 1;

    [[nodiscard]] std::ptrdiff_t Find(const std::type_info* type) const {
        if (slots_.empty()) return kUnknown;
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = Hash(type) & mask;; i = (i + 1) & mask) {
            const Slot& slot = slots_[i];
            if (slot.type == type) return slot.offset;
            if (!slot.type) return kUnknown;
        }
    }
    void Add(const std::type_info* type, std::ptrdiff_t offset);

private:
    struct Slot {
        const std::type_info* type = nullptr;
        std::ptrdiff_t offset = 0;
    };
    [[nodiscard]] static std::size_t Hash(const std::type_info* type) {
        return static_cast<std::size_t>((reinterpret_cast<std::uintptr_t>(type) >> 3) * 0x9E3779B97F4A7C15ull);
    }
    std::vector<Slot> slots_;
    std::size_t used_ = 0;
};

}  // namespace detail

// The component as a T (derived classes count), or null; the same answer as dynamic_cast<T*>.
template <typename T, typename C>
[[nodiscard]] T* ComponentAs(C* component) {
    static_assert(std::is_base_of_v<Component, C>, "ComponentAs casts from a component");
    if (!component) return nullptr;
    if constexpr (std::is_base_of_v<T, C>) {
        return component;
    } else {
        // Per thread, so searches from worker threads need no lock.
        thread_local detail::CastMemo memo;
        const std::type_info* type = &typeid(*component);
        std::ptrdiff_t offset = memo.Find(type);
        if (offset == detail::CastMemo::kUnknown) {
            T* typed = dynamic_cast<T*>(component);
            offset = typed ? reinterpret_cast<const char*>(typed) - reinterpret_cast<const char*>(component)
                           : detail::CastMemo::kNotA;
            memo.Add(type, offset);
            return typed;
        }
        if (offset == detail::CastMemo::kNotA) return nullptr;
        return reinterpret_cast<T*>(reinterpret_cast<char*>(component) + offset);
    }
}

}  // namespace engine
