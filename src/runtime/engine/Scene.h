#pragma once
// A handle of a loaded scene: its name, where its data came from and its root
// objects. Handles stay comparable after the scene is unloaded (they are then
// no longer valid).
#include <memory>
#include <string>
#include <vector>

namespace engine {

class GameObject;

enum class LoadSceneMode { Single, Additive };

class Scene {
public:
    Scene() = default;
    explicit Scene(int handle) : handle_(handle) {}

    [[nodiscard]] int handle() const { return handle_; }
    // Loaded (or the "DontDestroyOnLoad" scene).
    [[nodiscard]] bool IsValid() const;
    [[nodiscard]] bool isLoaded() const { return IsValid(); }
    // "" for an invalid handle and for the untitled scene a fresh world starts with.
    [[nodiscard]] const std::string& name() const;
    // The file (or other source) the scene was read from.
    [[nodiscard]] const std::string& path() const;
    [[nodiscard]] int rootCount() const;
    [[nodiscard]] std::vector<std::shared_ptr<GameObject>> GetRootGameObjects() const;

    friend bool operator==(const Scene& a, const Scene& b) { return a.handle_ == b.handle_; }
    friend bool operator!=(const Scene& a, const Scene& b) { return a.handle_ != b.handle_; }

private:
    int handle_ = 0;
};

}  // namespace engine
