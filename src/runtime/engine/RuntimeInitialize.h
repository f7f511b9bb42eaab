#pragma once
// Functions the program asks the engine to run at load, before or after the
// first scene loads. "Before scene load" functions run once, when the first
// scene is loaded: its name is then the active scene's, and none of its
// objects has woken yet (objects they create belong to that scene). "After
// scene load" functions run once that scene's objects have woken. A fresh
// Player (a new world) runs them again on its first load.
//
//   static engine::RuntimeInitializeOnLoad init(engine::RuntimeInitializeLoadType::BeforeSceneLoad,
//                                               &AppMain::Initialize);
//
// Registrars in a static library only run when their object file is linked:
// keep them next to code the program references (or register explicitly).
#include <functional>
#include <string>

namespace engine {

enum class RuntimeInitializeLoadType { BeforeSceneLoad, AfterSceneLoad };

class RuntimeInitialize {
public:
    // Answers an id for Unregister. Functions run in the order registered.
    static int Register(RuntimeInitializeLoadType when, std::function<void()> function, std::string name = {});
    static void Unregister(int id);
    // Called by the scene manager; an exception is logged and the others still run.
    static void Run(RuntimeInitializeLoadType when);
};

struct RuntimeInitializeOnLoad {
    RuntimeInitializeOnLoad(RuntimeInitializeLoadType when, void (*function)()) {
        RuntimeInitialize::Register(when, function);
    }
};

}  // namespace engine
