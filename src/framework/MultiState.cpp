#include "framework/MultiState.h"

namespace Pellorin {
namespace {

// Works on the unsigned pattern so that bit 31 and negative states stay well defined.
std::uint32_t Bit(int value) { return std::uint32_t{1} << (static_cast<std::uint32_t>(value) & 31u); }

}  // namespace

// Relaxed order is enough: a reader needs one whole word, not an order against other memory.
void MultiState::Add(int value) { state.fetch_or(Bit(value), std::memory_order_relaxed); }
void MultiState::Remove(int value) { state.fetch_and(~Bit(value), std::memory_order_relaxed); }
bool MultiState::Contain(int value) const { return (state.load(std::memory_order_relaxed) & Bit(value)) != 0; }
int MultiState::GetValue() const { return static_cast<int>(state.load(std::memory_order_relaxed)); }
void MultiState::SetValue(int value) { state.store(static_cast<std::uint32_t>(value), std::memory_order_relaxed); }
void MultiState::Clear() { state.store(0, std::memory_order_relaxed); }

}  // namespace Pellorin
