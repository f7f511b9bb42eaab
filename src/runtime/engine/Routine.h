#pragma once
// Resumable routines: C++20 coroutines that a Behaviour runs across frames.
// A routine function returns engine::Routine and waits with co_await:
//
//   Routine Blink(float period) {
//       for (;;) {
//           co_await WaitForSeconds(period);
//           gameObject()->SetActive(...);
//       }
//   }
//   auto handle = StartCoroutine(Blink(0.5f));
//
// StartCoroutine runs the body at once up to its first wait. A routine ends
// when its body returns, when it is stopped, or when its behaviour is
// disabled, deactivated or destroyed; an exception that leaves it is logged
// and ends it. Waits: NextFrame, WaitForSeconds (scaled time),
// WaitForSecondsRealtime, WaitForEndOfFrame, WaitForFixedUpdate,
// WaitUntil(pred), WaitWhile(pred), another Routine (run nested, as a call:
// its exceptions reach the caller), a RoutineHandle (until that routine ends
// or is stopped), and any object with `bool keepWaiting()` (also through a
// shared_ptr, e.g. an AsyncOperation). Conditions and keepWaiting objects are
// checked when the wait begins (one that is already over does not wait) and
// then once per frame after Update.
// The coroutine frame is allocated once when the routine function is called;
// resuming allocates nothing. Do not capture locals in a lambda that returns a
// Routine: pass what it needs as parameters, which live in the frame.
#include <concepts>
#include <coroutine>
#include <cstddef>
#include <exception>
#include <memory>
#include <type_traits>
#include <utility>

namespace engine {

struct RoutineState;
class Routine;
class RoutineHandle;

// Any object a routine can wait on by polling it once per frame.
template <typename T>
concept KeepWaitingObject = requires(T& t) {
    { t.keepWaiting() } -> std::convertible_to<bool>;
};

namespace routine_detail {
enum class WaitKind : unsigned char { None, NextFrame, Seconds, RealSeconds, EndOfFrame, FixedUpdate, Poll, Routine };
void SetLeaf(RoutineState* state, std::coroutine_handle<> leaf) noexcept;
[[nodiscard]] bool StopRequested(const RoutineState* state) noexcept;
[[nodiscard]] bool Finished(const RoutineState* state) noexcept;
void Wait(RoutineState* state, std::coroutine_handle<> leaf, WaitKind kind, double amount);
void WaitPoll(RoutineState* state, std::coroutine_handle<> leaf, void* target, bool (*keepWaiting)(void*));
// False when the routine would wait for itself (logged; it goes on at once).
[[nodiscard]] bool WaitRoutine(RoutineState* state, std::coroutine_handle<> leaf,
                               const std::shared_ptr<RoutineState>& other);
void LogEscapedException(std::exception_ptr error) noexcept;
void* AllocateFrame(std::size_t size);
void FreeFrame(void* frame, std::size_t size) noexcept;

template <typename T>
bool PollKeepWaiting(void* target) {
    return static_cast<bool>(static_cast<T*>(target)->keepWaiting());
}
}  // namespace routine_detail

class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    // False for a moved-from routine.
    [[nodiscard]] bool valid() const { return static_cast<bool>(handle_); }
    [[nodiscard]] bool done() const { return !handle_ || handle_.done(); }
    // Hands the frame over (the engine owns it while the routine runs).
    [[nodiscard]] Handle Release() { return std::exchange(handle_, {}); }
    // Coroutine frames allocated so far in this process (each routine call makes one).
    [[nodiscard]] static std::size_t framesAllocated();

    // co_await on a waiting object, for the wait kinds that are plain structs.
    template <typename Derived>
    struct Awaiter {
        bool await_ready() const noexcept { return false; }
        void await_resume() const noexcept {}
    };

    struct NestedAwaiter {
        Handle child;
        bool await_ready() const noexcept { return !child || child.done(); }
        std::coroutine_handle<> await_suspend(Handle parent) noexcept {
            auto& cp = child.promise();
            cp.state = parent.promise().state;
            cp.continuation = parent;
            if (routine_detail::StopRequested(cp.state)) return std::noop_coroutine();
            routine_detail::SetLeaf(cp.state, child);
            return child;
        }
        void await_resume() const {
            if (child && child.promise().error) std::rethrow_exception(child.promise().error);
        }
    };

    struct PollAwaiter {
        void* target;
        bool (*keepWaiting)(void*);
        bool await_ready() const { return !keepWaiting(target); }
        void await_suspend(Handle h) const { routine_detail::WaitPoll(h.promise().state, h, target, keepWaiting); }
        void await_resume() const noexcept {}
    };

    template <typename T>
    struct SharedPollAwaiter {
        std::shared_ptr<T> object;
        bool await_ready() const { return !object || !object->keepWaiting(); }
        void await_suspend(Handle h) const {
            routine_detail::WaitPoll(h.promise().state, h, object.get(), &routine_detail::PollKeepWaiting<T>);
        }
        void await_resume() const noexcept {}
    };

    struct HandleAwaiter {
        std::shared_ptr<RoutineState> target;
        bool await_ready() const noexcept { return !target || routine_detail::Finished(target.get()); }
        bool await_suspend(Handle h) const { return routine_detail::WaitRoutine(h.promise().state, h, target); }
        void await_resume() const noexcept {}
    };

    struct promise_type {
        RoutineState* state = nullptr;  // the started routine this frame runs in
        Handle continuation;            // the routine that awaits this one, when nested
        std::exception_ptr error;       // escaped exception of a nested routine, for its parent

        Routine get_return_object() noexcept { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() const noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() const noexcept { return false; }
            std::coroutine_handle<> await_suspend(Handle h) const noexcept {
                auto& p = h.promise();
                if (p.continuation && !routine_detail::StopRequested(p.state)) {
                    routine_detail::SetLeaf(p.state, p.continuation);
                    return p.continuation;
                }
                return std::noop_coroutine();
            }
            void await_resume() const noexcept {}
        };
        FinalAwaiter final_suspend() const noexcept { return {}; }
        void return_void() const noexcept {}
        void unhandled_exception() noexcept {
            if (continuation)
                error = std::current_exception();
            else
                routine_detail::LogEscapedException(std::current_exception());
        }
        static void* operator new(std::size_t size) { return routine_detail::AllocateFrame(size); }
        static void operator delete(void* frame, std::size_t size) noexcept { routine_detail::FreeFrame(frame, size); }

        // Waits defined by the engine are awaiters already.
        template <typename A>
            requires requires(std::remove_cvref_t<A>& a, Handle h) {
                a.await_ready();
                a.await_suspend(h);
                a.await_resume();
            }
        A&& await_transform(A&& awaiter) noexcept {
            return std::forward<A>(awaiter);
        }
        // Objects with keepWaiting(), by reference (temporaries live until the wait ends).
        template <typename T>
            requires(KeepWaitingObject<std::remove_reference_t<T>> &&
                     !requires(std::remove_reference_t<T>& a) { a.await_ready(); })
        PollAwaiter await_transform(T&& object) noexcept {
            using Plain = std::remove_reference_t<T>;
            return PollAwaiter{const_cast<void*>(static_cast<const void*>(&object)),
                               &routine_detail::PollKeepWaiting<std::remove_const_t<Plain>>};
        }
        template <typename T>
            requires KeepWaitingObject<T>
        SharedPollAwaiter<T> await_transform(const std::shared_ptr<T>& object) noexcept {
            return SharedPollAwaiter<T>{object};
        }
        NestedAwaiter await_transform(Routine&& routine) noexcept { return NestedAwaiter{routine.handle_}; }
        NestedAwaiter await_transform(Routine& routine) noexcept { return NestedAwaiter{routine.handle_}; }
        HandleAwaiter await_transform(const RoutineHandle& handle) noexcept;
    };

private:
    explicit Routine(Handle handle) : handle_(handle) {}
    Handle handle_;
};

// Names a started routine: stop it with StopCoroutine, or co_await it to wait
// until it ends. Copies name the same routine; an empty handle names none.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::shared_ptr<RoutineState> state) : state_(std::move(state)) {}
    // Started and not yet ended.
    [[nodiscard]] bool running() const;
    [[nodiscard]] std::shared_ptr<RoutineState> state() const { return state_.lock(); }
    friend bool operator==(const RoutineHandle& a, const RoutineHandle& b) {
        return !a.state_.owner_before(b.state_) && !b.state_.owner_before(a.state_);
    }

private:
    std::weak_ptr<RoutineState> state_;
};

inline Routine::HandleAwaiter Routine::promise_type::await_transform(const RoutineHandle& handle) noexcept {
    return HandleAwaiter{handle.state()};
}

// Resumes in the next frame, after Update.
struct NextFrame : Routine::Awaiter<NextFrame> {
    void await_suspend(Routine::Handle h) const {
        routine_detail::Wait(h.promise().state, h, routine_detail::WaitKind::NextFrame, 0);
    }
};

// Resumes after Update of the first later frame in which `seconds` of scaled
// time have passed (never in the frame of the wait; with time scale 0, never).
struct WaitForSeconds : Routine::Awaiter<WaitForSeconds> {
    float seconds;
    explicit WaitForSeconds(float s) : seconds(s) {}
    void await_suspend(Routine::Handle h) const {
        routine_detail::Wait(h.promise().state, h, routine_detail::WaitKind::Seconds, seconds);
    }
};

// As WaitForSeconds, in real time: the time scale does not matter.
struct WaitForSecondsRealtime : Routine::Awaiter<WaitForSecondsRealtime> {
    float seconds;
    explicit WaitForSecondsRealtime(float s) : seconds(s) {}
    void await_suspend(Routine::Handle h) const {
        routine_detail::Wait(h.promise().state, h, routine_detail::WaitKind::RealSeconds, seconds);
    }
};

// Resumes at the end of this frame, after rendering (of the next frame when
// waited for outside a frame or at the end of one).
struct WaitForEndOfFrame : Routine::Awaiter<WaitForEndOfFrame> {
    void await_suspend(Routine::Handle h) const {
        routine_detail::Wait(h.promise().state, h, routine_detail::WaitKind::EndOfFrame, 0);
    }
};

// Resumes after the FixedUpdate pass of the next fixed step (the current one
// when waited for during FixedUpdate).
struct WaitForFixedUpdate : Routine::Awaiter<WaitForFixedUpdate> {
    void await_suspend(Routine::Handle h) const {
        routine_detail::Wait(h.promise().state, h, routine_detail::WaitKind::FixedUpdate, 0);
    }
};

// Waits until the predicate answers true: checked when the wait begins (no
// wait when it is already true), then once per frame after Update.
template <typename F>
class WaitUntil {
public:
    explicit WaitUntil(F predicate) : predicate_(std::move(predicate)) {}
    bool keepWaiting() { return !static_cast<bool>(predicate_()); }

private:
    F predicate_;
};

// Waits while the predicate answers true (same timing as WaitUntil).
template <typename F>
class WaitWhile {
public:
    explicit WaitWhile(F predicate) : predicate_(std::move(predicate)) {}
    bool keepWaiting() { return static_cast<bool>(predicate_()); }

private:
    F predicate_;
};

}  // namespace engine
