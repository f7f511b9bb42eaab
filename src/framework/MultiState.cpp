#include "framework/MultiState.h"

namespace Pellorin {
namespace {

// Works on the unsigned pattern so that bit 31 and negative states stay well defined.
std::uint32_t Bit(int value) { return std::uint32_t{1} << (static_cast<std::uint32_t>(value) & 31u); }

}  // namespace

void MultiState::Add(int value) { state |= Bit(value); }
void MultiState::Remove(int value) { state &= ~Bit(value); }
bool MultiState::Contain(int value) const { return (state & Bit(value)) != 0; }
int MultiState::GetValue() const { return static_cast<int>(state); }
void MultiState::SetValue(int value) { state = static_cast<std::uint32_t>(value); }
void MultiState::Clear() { state = 0; }

}  // namespace Pellorin
