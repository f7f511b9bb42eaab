/*
 * Unpacks the arguments of a host method call, turning a missing or mistyped one into a
 * HostException that names the method. The typed getters fetch through ArgAt, test the kind, and
 * end in WrongKind on a mismatch. Strings and maps come back uncopied, so the arguments must
 * outlive the result.
 */
#include "runtime/host/HostActivity.h"

#include <fmt/format.h>

namespace engine {
namespace {

std::string_view KindText(HostException::Kind kind) {
    switch (kind) {
        case HostException::Kind::NoSuchMethod: return "NoSuchMethod";
        case HostException::Kind::HostError: return "HostError";
        case HostException::Kind::ClassCast: return "ClassCast";
    }
    // Covers a kind outside the listed enumerators, so the function still returns a value.
    return "HostError";
}

const HostValue& ArgAt(std::string_view method, std::span<const HostValue> args, std::size_t index) {
    // Surplus arguments pass: with two given, index 1 succeeds and index 2 throws.
    if (index >= args.size())
        throw HostException(HostException::Kind::NoSuchMethod,
                            fmt::format("no method {} taking {} arguments", method, args.size()));
    return args[index];
}

// Being noreturn lets the getters end in this call without a return statement.
[[noreturn]] void WrongKind(std::string_view method, std::size_t index, std::string_view expected,
                            const HostValue& got) {
    throw HostException(HostException::Kind::ClassCast,
                        fmt::format("{}: argument {} is {}, expected {}", method, index, got.KindName(), expected));
}

}  // namespace

std::string HostException::FullText() const { return fmt::format("HostException({}): {}", KindText(kind_), what()); }

const std::string* HostStringArg(std::string_view method, std::span<const HostValue> args, std::size_t index) {
    const HostValue& value = ArgAt(method, args, index);
    // Tested before the type, so null yields nullptr instead of ClassCast; callers must check
    // before dereferencing.
    if (value.isNull()) return nullptr;
    if (const auto* text = value.AsString()) return text;
    WrongKind(method, index, "String", value);
}

std::int32_t HostInt32Arg(std::string_view method, std::span<const HostValue> args, std::size_t index) {
    const HostValue& value = ArgAt(method, args, index);
    if (const auto* number = value.AsInt32()) return *number;
    WrongKind(method, index, "Integer", value);
}

const HostMap& HostMapArg(std::string_view method, std::span<const HostValue> args, std::size_t index) {
    const HostValue& value = ArgAt(method, args, index);
    // A reference cannot express null, so there is no null result here as for strings.
    if (const auto* map = value.AsMap()) return *map;
    WrongKind(method, index, "HashMap", value);
}

}  // namespace engine
