#pragma once
// The native host application as the game sees it: its current activity,
// whose instance methods (and the static methods of its class) are called by
// name with boxed arguments, and the package manager's version code. The
// launcher installs a local host that answers as a phone would; tests install
// a scripted one. Callers cannot tell which they talk to.
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "runtime/host/HostValue.h"

namespace engine {

// A failed host call: the method does not exist, the host threw, or a result
// could not be converted. what() is the message; FullText() adds the kind, as
// a host exception prints itself.
class HostException : public std::runtime_error {
public:
    enum class Kind { NoSuchMethod, HostError, ClassCast };

    HostException(Kind kind, const std::string& message) : std::runtime_error(message), kind_(kind) {}

    [[nodiscard]] Kind kind() const { return kind_; }
    // "HostException(NoSuchMethod): no method ..."
    [[nodiscard]] std::string FullText() const;

private:
    Kind kind_;
};

class HostActivity {
public:
    virtual ~HostActivity() = default;

    // Calls an instance method of the activity and answers its result (null
    // for a method without one). Throws HostException on any failure.
    virtual HostValue Call(std::string_view method, std::span<const HostValue> args) = 0;
    // Calls a static method of the activity's class; same rules.
    virtual HostValue CallStatic(std::string_view method, std::span<const HostValue> args) = 0;
    // The versionCode of the running package, as the package manager reports
    // it. Throws HostException when the package information cannot be read.
    virtual int PackageVersionCode() = 0;
};

// Helpers for hosts that build answers: the argument at `index` as the kind a
// method expects, or a HostException naming the method, position and kinds.
[[nodiscard]] const std::string* HostStringArg(std::string_view method, std::span<const HostValue> args,
                                               std::size_t index);  // null for a null reference
[[nodiscard]] std::int32_t HostInt32Arg(std::string_view method, std::span<const HostValue> args, std::size_t index);
[[nodiscard]] const HostMap& HostMapArg(std::string_view method, std::span<const HostValue> args, std::size_t index);

}  // namespace engine
