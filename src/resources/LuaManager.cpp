/*
 * Owns the game's Lua state from creation to close and runs the scripts' entry point on it. Awake
 * creates the state and its loader, then a worker thread opens the C modules and runs the
 * registrations, reporting through initState_. StartLua begins a routine that waits for that
 * result, loads Main.lua and calls Main over several frames. Main-thread access goes through
 * GetLuaEnv, which answers null until start-up has completed and takes the state over from the
 * worker on first use. CloseState undoes it all in a fixed order.
 */
#include "resources/LuaManager.h"

#include <exception>
#include <utility>

#include <fmt/format.h>

#include "resources/AssetBundleUtility.h"
#include "resources/Constants.h"
#include "resources/LuaBindings.h"
#include "resources/LuaHostTypes.h"
#include "runtime/engine/Application.h"
#include "runtime/engine/BackgroundWork.h"
#include "runtime/engine/Debug.h"

namespace Kestrune {

// The locator is kept because the loader that needs it is not made until Awake.
LuaManager::LuaManager(LuaLoader::CodeBundleLocator locator) : locator_(std::move(locator)) {}

// The world is going (or has gone) with its routines; only the state is left to close.
LuaManager::~LuaManager() { CloseState(); }

void LuaManager::Awake() {
    // Stored before the thread exists, so it cannot overwrite the worker's own Completed or
    // Failed.
    initState_.store(InitState::Running, std::memory_order_release);
    try {
        lua_ = std::make_unique<LuaEnv>();
        loader_ = std::make_unique<LuaLoader>(*lua_, locator_);
        // The worker gets raw pointers to the state and the flag; they stay valid because
        // CloseState joins the thread before it frees the state.
        engine::BackgroundWork::HandOff(
            [this] { initThread_ = std::thread(&LuaManager::RunStartUp, lua_.get(), &initState_); });
    } catch (const std::exception& error) {
        engine::Debug::LogError(fmt::format("[ERROR] {}", error.what()));
        // The loader goes first, since its destructor still calls the state.
        loader_.reset();
        lua_.reset();
        initState_.store(InitState::Failed, std::memory_order_release);
    }
}

void LuaManager::OnDestroy() { Close(); }

// Runs on the worker and touches nothing but its two arguments. Each way out stores Completed or
// Failed, otherwise StartLuaRoutine would wait forever; the catch-all is also needed because an
// exception leaving a thread function ends the program.
void LuaManager::RunStartUp(LuaEnv* env, std::atomic<InitState>* initState) {
    engine::BackgroundWork::EndOnExit ended;
    try {
        env->AdoptCurrentThread();
        env->OpenCModules();
        // An empty stack for the registrations, and again after them for the main thread.
        lua_settop(env->L(), 0);
        LuaBindings::RunAll(*env);
        lua_settop(env->L(), 0);
        // Stored last, so Completed means that every registration has run.
        initState->store(InitState::Completed, std::memory_order_release);
    } catch (const std::exception& error) {
        engine::Debug::LogError(fmt::format("[ERROR] {}", error.what()));
        initState->store(InitState::Failed, std::memory_order_release);
    } catch (...) {
        engine::Debug::LogError("[ERROR] unknown exception");
        initState->store(InitState::Failed, std::memory_order_release);
    }
}

// The first call after completion joins the worker, makes the calling thread the state's owner and
// sets ownedByMain_; later calls just return the pointer. It must therefore be called on the main
// thread.
LuaEnv* LuaManager::GetLuaEnv() {
    if (!lua_ || initState() != InitState::Completed) return nullptr;
    if (!ownedByMain_) {
        // The worker is done; the main thread takes the state back.
        if (initThread_.joinable()) initThread_.join();
        lua_->AdoptCurrentThread();
        ownedByMain_ = true;
    }
    return lua_.get();
}

std::vector<std::string> LuaManager::GetLuaPaths(const std::string& moduleName) {
    return {AssetBundles::Utility::GetGameCodePathLocation(engine::Application::persistentDataPath(), moduleName,
                                                           false)};
}

void LuaManager::AddLuaPath(const std::string& moduleName) {
    if (!lua_) return;
    // Only the search-path list is touched, which the worker never reads.
    for (std::string& path : GetLuaPaths(moduleName)) lua_->AddSearchPath(std::move(path));
}

void LuaManager::RemoveLuaPath(const std::string& moduleName) {
    if (!lua_) return;
    for (const std::string& path : GetLuaPaths(moduleName)) lua_->RemoveSearchPath(path);
}

void LuaManager::AddLuaBundle(const std::string& moduleName) {
    // In developer mode scripts come from folders, so no bundle is opened.
    if (loader_ && loader_->beZip() && !Constants::DeveloperMode()) loader_->AddBundle(moduleName);
}

void LuaManager::RemoveLuaBundle(const std::string& moduleName) {
    if (loader_ && loader_->beZip() && !Constants::DeveloperMode()) loader_->RemoveBundle(moduleName);
}

// Works once per manager: isStart_ is never cleared here, so a second call answers false through
// its callback, even while the first start is still under way.
void LuaManager::StartLua(int id, const std::string& name, std::int64_t updateBytes,
                          engine::Delegate<void(bool)> callback) {
    if (isStart_) {
        if (callback) callback(false);
        return;
    }
    isStart_ = true;
    // The routine sets this flag in its first statement, before any wait. If it is still false
    // after StartCoroutine returns, the routine never began.
    startRoutineRan_ = false;
    StartCoroutine(StartLuaRoutine(id, name, updateBytes, callback));
    if (!startRoutineRan_) {
        // The host cannot run its start-up routine (its object is inactive or gone).
        engine::Debug::LogError(fmt::format("[ERROR] Lua host cannot start the scripts for module {}", name));
        if (callback) callback(false);
    }
}

// The name is taken by value, as the routine lives on over several frames after StartLua has
// returned. An updateBytes of 4294967301, which is 2^32 + 5, reaches the Lua Main as 5.
engine::Routine LuaManager::StartLuaRoutine(int id, std::string name, std::int64_t updateBytes,
                                            engine::Delegate<void(bool)> callback) {
    startRoutineRan_ = true;
    while (initState() == InitState::Running) co_await engine::NextFrame();
    LuaEnv* env = GetLuaEnv();
    if (!env) {
        engine::Debug::LogError(
            fmt::format("[ERROR] Lua host did not start, so the scripts of module {} cannot run", name));
        if (callback) callback(false);
        co_return;
    }
    if (!env->Start()) {
        engine::Debug::LogError(fmt::format("[ERROR] Lua support scripts did not start; module {} does not run", name));
        co_return;
    }
    // Added before Main.lua runs, so the per-frame driver is already in place for whatever the
    // scripts set up.
    loop_ = gameObject()->AddComponent<LuaLooper>(*env);
    co_await engine::NextFrame();

    if (!env->DoFile("Main.lua")) co_return;
    co_await engine::NextFrame();

    // Looked up after DoFile, because running Main.lua is what defines the function.
    lua::LuaFunction main = env->GetFunction("Main");
    if (!main) {
        engine::Debug::LogError("[ERROR] Main.lua defines no global function Main; the scripts do not start");
        co_return;
    }
    // The scripts take the downloaded byte count as a 32-bit integer: its low 32 bits.
    if (!main.Call(id, name, static_cast<std::int32_t>(updateBytes))) co_return;
    co_await engine::NextFrame();

    main.Release();
    // Opens CreateLuaTable, which answers an empty table until now, and is set before the callback
    // so that the callback can already use it.
    isStartLuaMain_ = true;
    if (callback) callback(true);
}

lua::LuaFunction LuaManager::GetFunction(std::string_view dottedName) {
    LuaEnv* env = GetLuaEnv();
    if (!env) {
        engine::Debug::LogWarning(
            fmt::format("[WARNING] Lua function {} asked for before the Lua host is ready", dottedName));
        return {};
    }
    return env->GetFunction(dottedName);
}

lua::LuaTable LuaManager::GetTable(std::string_view dottedName) {
    LuaEnv* env = GetLuaEnv();
    if (!env) {
        engine::Debug::LogWarning(
            fmt::format("[WARNING] Lua table {} asked for before the Lua host is ready", dottedName));
        return {};
    }
    return env->GetTable(dottedName);
}

// The script function createTable is looked up once and kept in createTableFunc_. A missing
// function or a call without a result gives an empty table reference, so callers must test the
// answer.
lua::LuaTable LuaManager::CreateLuaTable() {
    if (!isStartLuaMain_) return {};
    LuaEnv* env = GetLuaEnv();
    if (!env) return {};
    if (!createTableFunc_) createTableFunc_ = env->GetFunction("createTable");
    if (!createTableFunc_) return {};
    return createTableFunc_.Call<lua::LuaTable>().value_or(lua::LuaTable{});
}

void LuaManager::LuaGC() {
    if (LuaEnv* env = GetLuaEnv()) env->Collect();
}

// Reads lua_ directly, so unlike GetLuaEnv it neither waits for start-up nor takes the state over.
lua_State* LuaManager::GetLuaStatePtr() const { return lua_ ? lua_->GetLuaStatePtr() : nullptr; }

void LuaManager::Close() {
    // The start-up routine must not outlive the state it works on.
    StopAllCoroutines();
    CloseState();
}

// Can run twice, from OnDestroy and then from the destructor; the second time each step finds its
// member already empty.
void LuaManager::CloseState() {
    // Must come first: the worker may still be using the state.
    if (initThread_.joinable()) initThread_.join();
    // References dropped from here on are released at once, on this thread.
    if (lua_) lua_->AdoptCurrentThread();
    if (loop_) {
        loop_->Unbind();
        engine::Object::Destroy(loop_);
        loop_.reset();
    }
    // The cached function and the loader both refer to the state, so they are let go before it
    // closes.
    createTableFunc_.Reset();
    loader_.reset();
    lua_.reset();
}

}  // namespace Kestrune
