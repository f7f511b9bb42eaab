#pragma once
// The Lua host: the component on "Managers" that owns the one Lua state of
// the run. When it wakes it creates the state and its file loader and starts
// a worker thread that opens the linked Lua C modules and registers the
// program's types; StartLua then (once the worker is done) starts the
// support scripts and the per-frame driver, runs "Main.lua" and calls the
// global Main(id, name, updateBytes). Native code fetches Lua functions and
// tables by dotted name and builds tables for Lua through CreateLuaTable.
// Everything but the worker runs on the main thread; until the worker is
// done the state is left alone, so lookups then answer nothing.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "resources/LuaEnv.h"
#include "resources/LuaLoader.h"
#include "resources/LuaLooper.h"
#include "runtime/engine/Behaviour.h"
#include "runtime/engine/Delegate.h"
#include "runtime/lua/LuaRef.h"

namespace Kestrune {

class LuaManager : public engine::Behaviour {
public:
    // Running while the worker works; then Completed, or Failed after a logged error.
    enum class InitState { Running, Completed, Failed };

    // The locator tells the loader each module's code bundle file.
    explicit LuaManager(LuaLoader::CodeBundleLocator locator = {});
    ~LuaManager() override;

    // The module's device code folder as the state's search path; in bundle
    // mode search paths do not decide where code is read.
    void AddLuaPath(const std::string& moduleName);
    void RemoveLuaPath(const std::string& moduleName);
    // One entry: the folder "lua" under the module's lower-cased folder in the persistent data folder.
    [[nodiscard]] static std::vector<std::string> GetLuaPaths(const std::string& moduleName);
    // Opens (closes) the module's code bundle in the loader; nothing in developer mode.
    void AddLuaBundle(const std::string& moduleName);
    void RemoveLuaBundle(const std::string& moduleName);

    // The first call starts the scripts and answers true through the callback
    // once Main has returned (an error in the scripts or in Main is logged and
    // answers nothing); a failed start-up worker answers false with a logged
    // error. Every later call answers false at once.
    void StartLua(int id, const std::string& name, std::int64_t updateBytes, engine::Delegate<void(bool)> callback);

    // The function or table under a dotted global name ("Garden.Texts.Get");
    // empty when there is none (logged) or the state is not ready yet.
    [[nodiscard]] lua::LuaFunction GetFunction(std::string_view dottedName);
    [[nodiscard]] lua::LuaTable GetTable(std::string_view dottedName);
    // A new table from the scripts' global "createTable"; empty until Main has
    // returned, and when the scripts define no such function.
    [[nodiscard]] lua::LuaTable CreateLuaTable();
    // One full garbage collection.
    void LuaGC();
    // The raw state; null once closed.
    [[nodiscard]] lua_State* GetLuaStatePtr() const;
    // Stops the driver, closes the state and drops the loader (also when destroyed).
    void Close();

    [[nodiscard]] InitState initState() const { return initState_.load(std::memory_order_acquire); }
    [[nodiscard]] bool isInitCompleted() const { return initState() == InitState::Completed; }
    [[nodiscard]] bool isStart() const { return isStart_; }
    [[nodiscard]] bool isStartLuaMain() const { return isStartLuaMain_; }
    // The state and loader for native callers on the main thread; null until
    // the worker is done (and after Close).
    [[nodiscard]] LuaEnv* GetLuaEnv();
    [[nodiscard]] LuaLoader* GetLoader() { return loader_.get(); }
    [[nodiscard]] const std::shared_ptr<LuaLooper>& GetLooper() const { return loop_; }

private:
    void Awake() override;
    void OnDestroy() override;

    // The worker's whole job, on the state alone.
    static void RunStartUp(LuaEnv* env, std::atomic<InitState>* initState);
    engine::Routine StartLuaRoutine(int id, std::string name, std::int64_t updateBytes,
                                    engine::Delegate<void(bool)> callback);

    LuaLoader::CodeBundleLocator locator_;
    std::unique_ptr<LuaEnv> lua_;
    std::unique_ptr<LuaLoader> loader_;
    std::shared_ptr<LuaLooper> loop_;
    std::atomic<InitState> initState_{InitState::Running};
    std::thread initThread_;
    bool ownedByMain_ = false;  // the main thread took the state back from the worker
    bool isStart_ = false;
    bool startRoutineRan_ = false;  // StartCoroutine ran the routine's first step
    bool isStartLuaMain_ = false;
    lua::LuaFunction createTableFunc_;
};

}  // namespace Kestrune
