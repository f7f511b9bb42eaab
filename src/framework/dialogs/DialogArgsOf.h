#pragma once
// Reads a dialog's open argument as a record, whether it was passed by value
// or as a shared pointer; null when it is of another kind.
#include <any>
#include <memory>

namespace Pellorin {

template <typename T>
[[nodiscard]] const T* DialogArgsAs(const std::any& args) {
    if (const T* value = std::any_cast<T>(&args)) return value;
    if (const auto* shared = std::any_cast<std::shared_ptr<T>>(&args)) return shared->get();
    if (const auto* shared = std::any_cast<std::shared_ptr<const T>>(&args)) return shared->get();
    return nullptr;
}

}  // namespace Pellorin
