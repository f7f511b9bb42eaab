#pragma once
// Callbacks with identity, as the game's callers expect of delegates: two
// delegates are equal when they call the same method on the same object (or
// the same free function, or are copies of one lambda delegate), so a handler
// can be removed by handing in an equal delegate. Event is a list of them.
#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

template <typename Signature>
class Delegate;

template <typename R, typename... Args>
class Delegate<R(Args...)> {
public:
    Delegate() = default;
    Delegate(std::nullptr_t) {}

    // A free function: equal to every delegate of the same function.
    Delegate(R (*function)(Args...)) {
        if (!function) return;
        key_ = Key{nullptr, reinterpret_cast<const void*>(function), {}};
        thunk_ = &CallFunction;
    }

    // A method of an object: equal to every delegate of the same method on the same object.
    // Free functions and methods are called through the key itself, so they
    // allocate nothing and cost one indirect call more than a direct one.
    template <typename T>
    Delegate(T* target, R (T::*method)(Args...)) {
        key_ = Key{target, nullptr, MethodBytes(method)};
        thunk_ = &CallMethod<T, R (T::*)(Args...)>;
    }
    template <typename T>
    Delegate(const T* target, R (T::*method)(Args...) const) {
        key_ = Key{target, nullptr, MethodBytes(method)};
        thunk_ = &CallMethod<const T, R (T::*)(Args...) const>;
    }

    // Any callable: equal only to copies of this delegate.
    template <typename F, typename = std::enable_if_t<std::is_invocable_r_v<R, F&, Args...> &&
                                                      !std::is_same_v<std::decay_t<F>, Delegate> &&
                                                      !std::is_pointer_v<std::decay_t<F>>>>
    Delegate(F callable) : call_(std::move(callable)), token_(std::make_shared<char>()) {
        key_ = Key{token_.get(), nullptr, {}};
    }

    // Any callable with an explicit identity: equal to delegates with the same target and tag.
    template <typename F>
    static Delegate WithIdentity(const void* target, const void* tag, F callable) {
        Delegate d;
        d.call_ = std::move(callable);
        d.key_ = Key{target, tag, {}};
        return d;
    }

    R operator()(Args... args) const {
        if (thunk_) return thunk_(*this, std::forward<Args>(args)...);
        return call_(std::forward<Args>(args)...);
    }
    R Invoke(Args... args) const { return (*this)(std::forward<Args>(args)...); }

    explicit operator bool() const { return thunk_ || call_; }
    [[nodiscard]] const void* Target() const { return key_.target; }

    friend bool operator==(const Delegate& a, const Delegate& b) {
        if (!a || !b) return !a && !b;
        return a.key_ == b.key_;
    }
    friend bool operator==(const Delegate& a, std::nullptr_t) { return !a; }

private:
    struct Key {
        const void* target = nullptr;
        const void* function = nullptr;
        std::array<unsigned char, 2 * sizeof(void*)> method{};
        bool operator==(const Key&) const = default;
    };

    template <typename M>
    static std::array<unsigned char, 2 * sizeof(void*)> MethodBytes(M method) {
        static_assert(sizeof(M) <= 2 * sizeof(void*), "member pointer too large");
        std::array<unsigned char, 2 * sizeof(void*)> bytes{};
        std::memcpy(bytes.data(), &method, sizeof(M));
        return bytes;
    }

    static R CallFunction(const Delegate& d, Args... args) {
        return reinterpret_cast<R (*)(Args...)>(const_cast<void*>(d.key_.function))(std::forward<Args>(args)...);
    }
    template <typename T, typename M>
    static R CallMethod(const Delegate& d, Args... args) {
        M method;
        std::memcpy(&method, d.key_.method.data(), sizeof(M));
        return (static_cast<T*>(const_cast<void*>(d.key_.target))->*method)(std::forward<Args>(args)...);
    }

    // What a call reads comes first, together.
    R (*thunk_)(const Delegate&, Args...) = nullptr;  // free functions and methods
    Key key_;
    std::function<R(Args...)> call_;  // any other callable
    std::shared_ptr<char> token_;     // identity of a lambda delegate, shared by its copies
};

// A list of handlers. Invoke calls the handlers present when it starts, in the
// order they were added; handlers may add or remove handlers while it runs.
template <typename Signature>
class Event;

template <typename... Args>
class Event<void(Args...)> {
public:
    using Handler = Delegate<void(Args...)>;

    void Add(Handler handler) {
        if (handler) handlers_.push_back(std::move(handler));
    }
    // Removes the last handler equal to the given one, like a multicast delegate.
    bool Remove(const Handler& handler) {
        for (auto it = handlers_.rbegin(); it != handlers_.rend(); ++it) {
            if (*it == handler) {
                handlers_.erase(std::next(it).base());
                return true;
            }
        }
        return false;
    }
    Event& operator+=(Handler handler) {
        Add(std::move(handler));
        return *this;
    }
    Event& operator-=(const Handler& handler) {
        Remove(handler);
        return *this;
    }
    void Clear() { handlers_.clear(); }
    [[nodiscard]] bool Empty() const { return handlers_.empty(); }
    [[nodiscard]] std::size_t Count() const { return handlers_.size(); }
    [[nodiscard]] bool Contains(const Handler& handler) const {
        for (auto& h : handlers_)
            if (h == handler) return true;
        return false;
    }

    void Invoke(Args... args) const {
        if (handlers_.empty()) return;
        if (handlers_.size() == 1) {
            Handler only = handlers_.front();  // the handler may remove itself
            only(args...);
            return;
        }
        auto snapshot = handlers_;
        for (auto& h : snapshot) h(args...);
    }
    void operator()(Args... args) const { Invoke(args...); }

private:
    std::vector<Handler> handlers_;
};

}  // namespace engine
