#pragma once
// The framework's plain singleton base: one lazily made instance of T per
// process, built with T's default constructor on first access and never
// replaced. Derive as `class Settings : public Singleton<Settings>`; a T with
// a private constructor befriends Singleton<T>.
namespace Pellorin {

template <typename T>
class Singleton {
public:
    // Made at the first call, then always the same object. The first call may
    // come from any thread: the language guards the one-time construction.
    [[nodiscard]] static T& Instance() {
        static T m_Instance;
        return m_Instance;
    }

protected:
    Singleton() = default;
    ~Singleton() = default;
    Singleton(const Singleton&) = delete;
    Singleton& operator=(const Singleton&) = delete;
};

}  // namespace Pellorin
