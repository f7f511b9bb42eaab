#pragma once
// Handles to Lua values kept in the registry: LuaRef (any value), LuaTable
// and LuaFunction. Copies share one registry reference, which is released
// when the last copy goes. Handles are used on the state's main thread; one
// dropped on another thread queues its release for LuaState::Collect (or the
// frame driver's next tick). Every call into Lua is protected: an error is
// logged with its traceback and the call answers failure.
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>

#include "runtime/lua/LuaTypes.h"
#include "runtime/lua/StateCore.h"

namespace lua {

class LuaTable;
class LuaFunction;

namespace detail {

std::shared_ptr<Core> CoreOf(lua_State* L);
// The kind of the value at index, as error messages name it ("number", "Kestrune.LuaManager").
std::string KindName(lua_State* L, int index);
// Logs the error message on top of L (with its traceback) and pops it.
void LogLuaError(lua_State* L, std::string_view context);
void LogCallError(std::string_view context, std::string_view message);
// The thread to call on, or null (logged) when the handle cannot be used here.
lua_State* CheckUse(const RefCell* cell, std::string_view what);
inline lua_State* BeginUse(const RefCell* cell, std::string_view what) {
    if (cell && cell->ref > 0 && cell->core->UsableHere()) [[likely]]
        return cell->core->CallState();
    return CheckUse(cell, what);
}

template <typename A>
int PushArg(lua_State* L, const A& value) {
    if constexpr (std::is_array_v<A>)
        return Stack<const std::remove_extent_t<A>*>::Push(L, value);
    else
        return Stack<std::decay_t<A>>::Push(L, value);
}

// Values that push as one slot and never throw on the way: numbers, booleans,
// enumerations and texts.
template <typename A, typename D = std::decay_t<A>>
inline constexpr bool kPlainArg = std::is_arithmetic_v<D> || std::is_enum_v<D> || std::is_same_v<D, std::string> ||
                                  std::is_same_v<D, std::string_view> || std::is_same_v<D, const char*> ||
                                  std::is_same_v<D, char*>;
// Results read without pushing anything: none, numbers, booleans and enumerations.
template <typename R>
inline constexpr bool kPlainResult = std::is_void_v<R> || std::is_arithmetic_v<R> || std::is_enum_v<R>;

template <typename R>
struct ResultArity : std::integral_constant<int, std::is_void_v<R> ? 0 : 1> {};
template <typename... Ts>
struct ResultArity<std::tuple<Ts...>> : std::integral_constant<int, sizeof...(Ts)> {};

// Converts Lua values at index.. to R; throws ConversionError.
template <typename R>
struct ResultReader {
    static R Read(lua_State* L, int index) {
        if constexpr (!requires { Stack<R>::checksOnGet; }) {
            if (Stack<R>::Match(L, index) == kNoMatch)
                throw ConversionError(Stack<R>::Name(L) + " expected, got " + KindName(L, index));
        }
        if constexpr (requires { Stack<R>::isObject; })
            return *Stack<R>::Get(L, index);
        else
            return R(Stack<R>::Get(L, index));
    }
};
template <typename... Ts>
struct ResultReader<std::tuple<Ts...>> {
    static std::tuple<Ts...> Read(lua_State* L, int index) { return ReadAll(L, index, std::index_sequence_for<Ts...>{}); }
    template <std::size_t... I>
    static std::tuple<Ts...> ReadAll(lua_State* L, int index, std::index_sequence<I...>) {
        return std::tuple<Ts...>{ResultReader<Ts>::Read(L, index + static_cast<int>(I))...};
    }
};

}  // namespace detail

class LuaRef {
public:
    LuaRef() = default;
    // References the value at index (the stack is unchanged); nil gives an empty handle.
    LuaRef(lua_State* L, int index);

    [[nodiscard]] bool IsValid() const { return cell_ && cell_->Valid(); }
    explicit operator bool() const { return IsValid(); }
    [[nodiscard]] Type GetType() const;
    // Pushes the value, or nil for an empty handle.
    void Push(lua_State* L) const;
    // Drops this handle's share of the reference.
    void Reset() { cell_.reset(); }
    // Releases the reference for every copy at once (one-shot callbacks).
    void Release() const {
        if (cell_) cell_->Release();
    }
    // Identity of a table, function, userdata or thread; null otherwise.
    [[nodiscard]] const void* Pointer() const;
    // The thread to push on, or null when the handle is empty or its state closed.
    [[nodiscard]] lua_State* State() const;
    [[nodiscard]] int RefId() const { return cell_ ? cell_->ref : LUA_NOREF; }

    // Same Lua value (raw equality); two empty handles are equal.
    friend bool operator==(const LuaRef& a, const LuaRef& b);

protected:
    std::shared_ptr<detail::RefCell> cell_;
};

class LuaTable : public LuaRef {
public:
    LuaTable() = default;
    // Empty unless the value at index is a table.
    LuaTable(lua_State* L, int index);
    // The same reference, when it holds a table.
    explicit LuaTable(const LuaRef& ref);

    // The value under key converted to T; empty when absent (nil), of another
    // kind, or when a metamethod fails (logged). Keys are texts or numbers.
    template <typename T, typename K>
    [[nodiscard]] std::optional<T> Get(const K& key) const;
    // Sets through metamethods; false (logged) when that fails.
    template <typename K, typename V>
    bool Set(const K& key, const V& value) const;
    template <typename K>
    [[nodiscard]] Type TypeOf(const K& key) const;
    template <typename K>
    [[nodiscard]] bool Has(const K& key) const {
        Type t = TypeOf(key);
        return t != Type::Nil && t != Type::None;
    }
    template <typename K>
    [[nodiscard]] LuaFunction GetFunction(const K& key) const;
    template <typename K>
    [[nodiscard]] LuaTable GetTable(const K& key) const;
    // The raw length (the border of the array part).
    [[nodiscard]] std::size_t Length() const;
    // The whole table as T (std::vector, std::map, lua::Value, ...); empty when it does not convert.
    template <typename T>
    [[nodiscard]] std::optional<T> As() const;
    // Calls f(key, value) for every raw entry whose key and value convert to K and V.
    template <typename K, typename V, typename F>
    void ForEach(F&& f) const;

private:
    // Pushes table[key] (protected); false with nothing pushed on failure.
    template <typename K>
    bool PushField(lua_State* L, const K& key) const;
};

class LuaFunction : public LuaRef {
public:
    LuaFunction() = default;
    // Empty unless the value at index is a function.
    LuaFunction(lua_State* L, int index);
    // The same reference, when it holds a function.
    explicit LuaFunction(const LuaRef& ref);
    // With the self table at selfIndex (when it holds a table), passed first on every call.
    LuaFunction(lua_State* L, int index, int selfIndex);

    [[nodiscard]] const LuaTable& Self() const { return self_; }
    [[nodiscard]] LuaFunction WithSelf(LuaTable self) const {
        LuaFunction copy = *this;
        copy.self_ = std::move(self);
        return copy;
    }

    // Calls the function (self first when set). With R void it answers
    // whether the call succeeded; else the first result (or the results, for
    // a std::tuple) converted, empty on an error or a result of another kind.
    // Calls with numbers, booleans, enumerations and texts for a result of
    // such a kind (or none) are expanded where they are made: out of line,
    // returning the optional through memory costs a stalled reload.
    template <typename R = void, typename... A>
    [[gnu::always_inline]] inline auto Call(const A&... args) const;
    // Calls once, then releases the reference for every copy.
    template <typename R = void, typename... A>
    auto CallOnce(const A&... args) const {
        auto result = Call<R>(args...);
        Release();
        self_.Release();
        return result;
    }

private:
    template <typename R, typename... A>
    auto CallAny(const A&... args) const;

    LuaTable self_;
};

// ---------------------------------------------------------------------------

template <typename R, typename... A>
inline auto LuaFunction::Call(const A&... args) const {
    if constexpr (!(detail::kPlainArg<A> && ...) || !detail::kPlainResult<R>) {
        return CallAny<R>(args...);
    } else {
        using Result = std::conditional_t<std::is_void_v<R>, bool, std::optional<R>>;
        const detail::RefCell* cell = cell_.get();
        lua_State* L = detail::BeginUse(cell, "Lua function call");
        if (!L) [[unlikely]]
            return Result{};
        // Plain values push one slot each and read without pushing, so the
        // call works on indices relative to the top and never asks for it.
        lua_rawgeti(L, LUA_REGISTRYINDEX, cell->core->tracebackRef);
        lua_rawgeti(L, LUA_REGISTRYINDEX, cell->ref);
        int count = sizeof...(A);
        // The self table lives in the same state, so the function's check covers it.
        if (const int self = self_.RefId(); self > 0) {
            lua_rawgeti(L, LUA_REGISTRYINDEX, self);
            ++count;
        }
        (detail::PushArg(L, args), ...);
        constexpr int results = detail::ResultArity<R>::value;
        if (lua_pcall(L, count, results, -(count + 2)) != 0) [[unlikely]] {
            detail::LogLuaError(L, "Lua function call");
            lua_pop(L, 1);
            return Result{};
        }
        if constexpr (std::is_void_v<R>) {
            lua_pop(L, 1);
            return true;
        } else {
            try {
                Result result(std::in_place, detail::ResultReader<R>::Read(L, -1));
                lua_pop(L, 2);
                return result;
            } catch (const std::exception& error) {
                detail::LogCallError("Lua function result", error.what());
            }
            lua_pop(L, 2);
            return Result{};
        }
    }
}

template <typename R, typename... A>
auto LuaFunction::CallAny(const A&... args) const {
    using Result = std::conditional_t<std::is_void_v<R>, bool, std::optional<R>>;
    lua_State* L = detail::BeginUse(cell_.get(), "Lua function call");
    if (!L) return Result{};
    const int top = lua_gettop(L);
    lua_rawgeti(L, LUA_REGISTRYINDEX, cell_->core->tracebackRef);
    lua_rawgeti(L, LUA_REGISTRYINDEX, cell_->ref);
    int count = 0;
    if (const int self = self_.RefId(); self > 0) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, self);
        ++count;
    }
    try {
        ((count += detail::PushArg(L, args)), ...);
    } catch (const std::exception& error) {
        lua_settop(L, top);
        detail::LogCallError("Lua function call", error.what());
        return Result{};
    }
    constexpr int results = detail::ResultArity<R>::value;
    if (lua_pcall(L, count, results, top + 1) != 0) {
        detail::LogLuaError(L, "Lua function call");
        lua_settop(L, top);
        return Result{};
    }
    if constexpr (std::is_void_v<R>) {
        lua_settop(L, top);
        return true;
    } else {
        Result result;
        try {
            result = detail::ResultReader<R>::Read(L, top + 2);
        } catch (const std::exception& error) {
            detail::LogCallError("Lua function result", error.what());
        }
        lua_settop(L, top);
        return result;
    }
}

template <typename K>
bool LuaTable::PushField(lua_State* L, const K& key) const {
    const int top = lua_gettop(L);
    lua_rawgeti(L, LUA_REGISTRYINDEX, cell_->core->tracebackRef);
    lua_rawgeti(L, LUA_REGISTRYINDEX, cell_->core->getFieldRef);
    lua_rawgeti(L, LUA_REGISTRYINDEX, cell_->ref);
    try {
        detail::PushArg(L, key);
    } catch (const std::exception& error) {
        lua_settop(L, top);
        detail::LogCallError("Lua table read", error.what());
        return false;
    }
    if (lua_pcall(L, 2, 1, top + 1) != 0) {
        detail::LogLuaError(L, "Lua table read");
        lua_settop(L, top);
        return false;
    }
    lua_remove(L, top + 1);
    return true;
}

template <typename T, typename K>
std::optional<T> LuaTable::Get(const K& key) const {
    static_assert(!std::is_same_v<T, std::string_view> && !std::is_same_v<T, const char*>,
                  "a view into a table value would dangle; read a std::string");
    lua_State* L = detail::BeginUse(cell_.get(), "Lua table read");
    if (!L) return std::nullopt;
    const int top = lua_gettop(L);
    if (!PushField(L, key)) return std::nullopt;
    std::optional<T> result;
    if (!lua_isnil(L, -1) && Stack<T>::Match(L, -1) != kNoMatch) {
        try {
            result = detail::ResultReader<T>::Read(L, lua_gettop(L));
        } catch (const std::exception&) {
        }
    }
    lua_settop(L, top);
    return result;
}

template <typename K, typename V>
bool LuaTable::Set(const K& key, const V& value) const {
    lua_State* L = detail::BeginUse(cell_.get(), "Lua table write");
    if (!L) return false;
    const int top = lua_gettop(L);
    lua_rawgeti(L, LUA_REGISTRYINDEX, cell_->core->tracebackRef);
    lua_rawgeti(L, LUA_REGISTRYINDEX, cell_->core->setFieldRef);
    lua_rawgeti(L, LUA_REGISTRYINDEX, cell_->ref);
    try {
        detail::PushArg(L, key);
        detail::PushArg(L, value);
    } catch (const std::exception& error) {
        lua_settop(L, top);
        detail::LogCallError("Lua table write", error.what());
        return false;
    }
    if (lua_pcall(L, 3, 0, top + 1) != 0) {
        detail::LogLuaError(L, "Lua table write");
        lua_settop(L, top);
        return false;
    }
    lua_settop(L, top);
    return true;
}

template <typename K>
Type LuaTable::TypeOf(const K& key) const {
    lua_State* L = detail::BeginUse(cell_.get(), "Lua table read");
    if (!L) return Type::None;
    const int top = lua_gettop(L);
    if (!PushField(L, key)) return Type::None;
    auto type = static_cast<Type>(lua_type(L, -1));
    lua_settop(L, top);
    return type;
}

template <typename K>
LuaFunction LuaTable::GetFunction(const K& key) const {
    return Get<LuaFunction>(key).value_or(LuaFunction{});
}

template <typename K>
LuaTable LuaTable::GetTable(const K& key) const {
    return Get<LuaTable>(key).value_or(LuaTable{});
}

template <typename T>
std::optional<T> LuaTable::As() const {
    lua_State* L = detail::BeginUse(cell_.get(), "Lua table read");
    if (!L) return std::nullopt;
    lua_rawgeti(L, LUA_REGISTRYINDEX, cell_->ref);
    std::optional<T> result;
    try {
        result = detail::ResultReader<T>::Read(L, lua_gettop(L));
    } catch (const std::exception&) {
    }
    lua_pop(L, 1);
    return result;
}

template <typename K, typename V, typename F>
void LuaTable::ForEach(F&& f) const {
    lua_State* L = detail::BeginUse(cell_.get(), "Lua table walk");
    if (!L) return;
    const int top = lua_gettop(L);
    lua_rawgeti(L, LUA_REGISTRYINDEX, cell_->ref);
    const int table = lua_gettop(L);
    lua_pushnil(L);
    while (lua_next(L, table) != 0) {
        std::optional<K> key;
        std::optional<V> value;
        try {
            if (Stack<K>::Match(L, -2) != kNoMatch) key = detail::ResultReader<K>::Read(L, lua_gettop(L) - 1);
            if (key && Stack<V>::Match(L, -1) != kNoMatch) value = detail::ResultReader<V>::Read(L, lua_gettop(L));
        } catch (const std::exception&) {
            value.reset();
        }
        lua_pop(L, 1);
        if (key && value) f(*key, *value);
    }
    lua_settop(L, top);
}

}  // namespace lua

#include "runtime/lua/Stack.h"
