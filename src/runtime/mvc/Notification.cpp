/*
 * Builds notifications and renders them as text, trying a fixed list of body types before falling
 * back to the type's readable name.
 */
#include "runtime/mvc/Notification.h"

#include <cxxabi.h>

#include <cstdint>
#include <cstdlib>
#include <memory>

#include <fmt/format.h>

namespace mvc {

Notification::Notification(std::string name, std::any body, std::string type)
    : name_(std::move(name)), body_(std::move(body)), type_(std::move(type)) {}

std::string Notification::ToString() const {
    return fmt::format("Notification Name: {}\nBody: {}\nType: {}", name_, DescribeBody(body_),
                       type_.empty() ? std::string("null") : type_);
}

namespace {
std::string TypeName(const std::type_info& type) {
    int status = 0;
    // __cxa_demangle returns a malloc buffer, hence std::free as the deleter. On failure it
    // returns null and the raw name is used.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                     std::free);
    return status == 0 && demangled ? std::string(demangled.get()) : std::string(type.name());
}
}  // namespace

std::string DescribeBody(const std::any& body) {
    if (!body.has_value()) return "null";
    // The pointer form of any_cast gives null on a mismatch instead of throwing, and matches exact
    // types only: an int 5 prints "5", while an unsigned 5 reaches the last line as "<unsigned
    // int>".
    if (auto* s = std::any_cast<std::string>(&body)) return *s;
    if (auto* c = std::any_cast<const char*>(&body)) return *c ? std::string(*c) : std::string("null");
    if (auto* b = std::any_cast<bool>(&body)) return *b ? "true" : "false";
    if (auto* i = std::any_cast<int>(&body)) return std::to_string(*i);
    if (auto* l = std::any_cast<std::int64_t>(&body)) return std::to_string(*l);
    if (auto* d = std::any_cast<double>(&body)) return fmt::format("{}", *d);
    if (auto* f = std::any_cast<float>(&body)) return fmt::format("{}", *f);
    return "<" + TypeName(body.type()) + ">";
}

}  // namespace mvc
