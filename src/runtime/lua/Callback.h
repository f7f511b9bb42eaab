#pragma once
// Lua functions where the program takes callbacks, and native callbacks in
// Lua. A Lua function read as an engine::Delegate or std::function calls the
// Lua function (with its self table first, when one followed it) through a
// protected call: an error is logged with its traceback and the callback
// answers a default value. Delegates made from the same Lua function and
// self are equal, so a handler added from Lua can be removed from Lua.
// A native delegate pushed into Lua becomes a Lua function; handed back, it
// reads as the same delegate.
#include <functional>
#include <string>
#include <type_traits>
#include <utility>

#include "runtime/engine/Delegate.h"
#include "runtime/lua/Function.h"
#include "runtime/lua/LuaRef.h"

namespace lua {

// Whether a callback keeps its Lua function or releases it after the first call.
enum class CallbackLife { Kept, OneShot };

namespace detail {

inline const char kNoSelfTag = 0;

template <typename Sig>
struct DelegateMaker;
template <typename R, typename... A>
struct DelegateMaker<R(A...)> {
    static auto Body(LuaFunction function, CallbackLife life) {
        return [function = std::move(function), life](A... args) -> R {
            if constexpr (std::is_void_v<R>) {
                if (life == CallbackLife::OneShot)
                    function.CallOnce(args...);
                else
                    function.Call(args...);
            } else {
                auto result = life == CallbackLife::OneShot ? function.template CallOnce<R>(args...)
                                                            : function.template Call<R>(args...);
                if (result) return std::move(*result);
                return R{};
            }
        };
    }
    static engine::Delegate<R(A...)> Make(LuaFunction function, CallbackLife life) {
        if (!function) return {};
        const void* target = function.Pointer();
        const void* tag = function.Self() ? function.Self().Pointer() : &kNoSelfTag;
        return engine::Delegate<R(A...)>::WithIdentity(target, tag, Body(std::move(function), life));
    }
};

template <typename Sig>
const void* SignatureTag() {
    static const char tag = 0;
    return &tag;
}

// Pushes a Lua function that calls a native callable (one overload).
void PushNativeCallable(lua_State* L, Overload overload, const void* tag, const char* name);
// The native callable behind the Lua function at index when it carries `tag`; else null.
CallableBase* FindNativeCallable(lua_State* L, int index, const void* tag);

template <typename F, typename R, typename... A>
struct CallbackStack {
    static constexpr bool takesSelf = true;
    static int Push(lua_State* L, const F& callback) {
        if (!callback) {
            lua_pushnil(L);
            return 1;
        }
        PushNativeCallable(L, MakeOverloadWith<F, R, A...>(callback), SignatureTag<F>(), "native callback");
        return 1;
    }
    static int Match(lua_State* L, int index) {
        if (lua_isfunction(L, index)) return kExact;
        return lua_isnoneornil(L, index) ? kConvertible : kNoMatch;
    }
    static F Get(lua_State* L, int index) { return Get(L, index, 0); }
    static F Get(lua_State* L, int index, int selfIndex) {
        if (lua_isnoneornil(L, index)) return F{};
        if (auto* native = FindNativeCallable(L, index, SignatureTag<F>())) return static_cast<Callable<F>*>(native)->f;
        LuaFunction function = selfIndex > 0 ? LuaFunction(L, index, selfIndex) : LuaFunction(L, index);
        if constexpr (std::is_same_v<F, std::function<R(A...)>>)
            return F(DelegateMaker<R(A...)>::Body(std::move(function), CallbackLife::Kept));
        else
            return DelegateMaker<R(A...)>::Make(std::move(function), CallbackLife::Kept);
    }
    static std::string Name(lua_State*) { return "function"; }
};

}  // namespace detail

// A delegate calling a Lua function (and its self), kept or one-shot.
template <typename Sig>
engine::Delegate<Sig> MakeDelegate(LuaFunction function, CallbackLife life = CallbackLife::Kept) {
    return detail::DelegateMaker<Sig>::Make(std::move(function), life);
}

template <typename R, typename... A>
struct Stack<engine::Delegate<R(A...)>> : detail::CallbackStack<engine::Delegate<R(A...)>, R, A...> {};

template <typename R, typename... A>
struct Stack<std::function<R(A...)>> : detail::CallbackStack<std::function<R(A...)>, R, A...> {};

}  // namespace lua
