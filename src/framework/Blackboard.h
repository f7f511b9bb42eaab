#pragma once
// The process-wide store through which parts of the game find each other's
// long-lived objects (facade, frame timers, app component, settings records)
// and share small flags and numbers, with named scopes and delayed writes.
// Static, main thread only, no locks.
#include <any>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Pellorin {

// One stored value: anything copyable, or empty for a stored null.
//
// Lookup rule: Get<T> answers the value when it was stored as exactly T. A
// std::shared_ptr<D> to a class object is also answered for
// Get<std::shared_ptr<B>> when B is a public, unambiguous base of D (const may
// be added, never removed). The derived-to-base step needs no registration:
// the value keeps a function that throws the raw D*, and a handler for B*
// catches it exactly when that conversion is legal. That costs one internal
// throw, paid only when the stored and the asked type differ, and B must be a
// complete type where Get is called. A value handed in already boxed as a
// std::any is found by its exact type only.
class BlackboardValue {
public:
    BlackboardValue() = default;
    BlackboardValue(std::nullptr_t) {}
    BlackboardValue(std::any value) : value_(std::move(value)) {}
    // Text literals and views are kept as std::string.
    BlackboardValue(const char* text) : value_(std::string(text ? text : "")) {}
    BlackboardValue(std::string_view text) : value_(std::string(text)) {}

    template <typename T, typename V = std::decay_t<T>,
              typename = std::enable_if_t<!std::is_same_v<V, BlackboardValue> && !std::is_same_v<V, std::any> &&
                                          !std::is_same_v<V, std::nullptr_t> && !std::is_same_v<V, const char*> &&
                                          !std::is_same_v<V, char*> && !std::is_same_v<V, std::string_view>>>
    BlackboardValue(T&& value) : value_(std::forward<T>(value)) {
        if constexpr (IsSharedPtr<V>::value) {
            using E = typename V::element_type;
            if constexpr (std::is_class_v<E>) {
                const auto& ptr = std::any_cast<const V&>(value_);
                if (ptr) {
                    owner_ = ptr;
                    object_ = const_cast<void*>(static_cast<const void*>(ptr.get()));
                    raise_ = &Raise<E>;
                }
            }
        }
    }

    [[nodiscard]] const std::any& any() const { return value_; }
    [[nodiscard]] bool has_value() const { return value_.has_value(); }

    // The value as T when it is one (see the lookup rule), else T{}.
    template <typename T>
    [[nodiscard]] T As() const {
        if (const T* exact = std::any_cast<T>(&value_)) return *exact;
        if constexpr (IsSharedPtr<T>::value) {
            using B = typename T::element_type;
            if constexpr (std::is_class_v<B>) {
                if (raise_ && object_) {
                    try {
                        raise_(object_);
                    } catch (B* base) {
                        return T(owner_, base);
                    } catch (...) {
                    }
                }
            }
        }
        return T{};
    }

private:
    template <typename T>
    struct IsSharedPtr : std::false_type {};
    template <typename T>
    struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {};

    template <typename E>
    [[noreturn]] static void Raise(void* object) {
        throw static_cast<E*>(object);
    }

    std::any value_;
    std::shared_ptr<const void> owner_;  // shares ownership with the stored pointer
    void* object_ = nullptr;
    void (*raise_)(void*) = nullptr;
};

class Blackboard {
public:
    struct StringHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };
    // Keys are compared ordinally and case-sensitively.
    using Memory = std::unordered_map<std::string, BlackboardValue, StringHash, std::equal_to<>>;

    // A delayed write waiting in the queue.
    struct Dirty {
        std::string key;
        BlackboardValue value;
        std::string scope;  // empty for the base store
        float time = 0;     // delay in seconds
        float timer = 0;    // seconds accumulated so far
    };

    // An empty scope always means the base store; any other scope's store is
    // created on first use, reads included.
    [[nodiscard]] static std::any Get(std::string_view key, std::string_view scope = {});
    template <typename T>
    [[nodiscard]] static T Get(std::string_view key, std::string_view scope = {}) {
        const BlackboardValue* value = Find(key, scope);
        return value ? value->As<T>() : T{};
    }
    static void Set(std::string_view key, BlackboardValue value, std::string_view scope = {});
    // Queues a write that lands in the first Update whose accumulated time
    // reaches `time`; never applied at once, even with a delay of 0.
    static void SetDirty(std::string_view key, BlackboardValue value, float time, std::string_view scope = {});
    static void Remove(std::string_view key, std::string_view scope = {});
    static void Update(float deltaTime);

    [[nodiscard]] static Memory& GetMemory(std::string_view scope = {});
    [[nodiscard]] static Memory& GetScopeMemory(std::string_view scope);
    // Delayed writes still waiting, in queue order.
    [[nodiscard]] static const std::vector<Dirty>& PendingWrites();

    // Empties every store and the queue (tests only; the game never clears it).
    static void ResetForTests();

private:
    static const BlackboardValue* Find(std::string_view key, std::string_view scope);
};

}  // namespace Pellorin
