#pragma once
// C++ callables as Lua functions. A bound name holds one or more overloads;
// a call picks the overload by the number and kinds of the arguments and
// raises a Lua error naming the function when none fits.
//
// Argument rules: trailing std::optional parameters may be left out; a
// callback parameter (LuaFunction, engine::Delegate, std::function) may be
// followed by one extra table argument, the callback's self, which is passed
// first whenever the callback is called; a lua_State* parameter receives the
// calling thread and takes no argument.
//
// Errors never unwind through C++ frames: a call runs in Dispatch, which
// catches every C++ exception and leaves the message on the stack; only after
// Dispatch has returned (and every C++ object of the call is destroyed) does
// the trampoline raise the Lua error.
#include <array>
#include <bit>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "runtime/lua/Stack.h"

namespace lua::detail {

// ----- callable signatures --------------------------------------------------

template <typename F>
struct Signature : Signature<decltype(&std::decay_t<F>::operator())> {};

template <typename R, typename... A>
struct Signature<R (*)(A...)> {
    using Result = R;
    using Params = std::tuple<A...>;
};
template <typename R, typename... A>
struct Signature<R (*)(A...) noexcept> : Signature<R (*)(A...)> {};
template <typename R, typename... A>
struct Signature<R(A...)> : Signature<R (*)(A...)> {};
// Call operators of lambdas and function objects (the object is not a parameter).
template <typename R, typename C, typename... A>
struct Signature<R (C::*)(A...) const> : Signature<R (*)(A...)> {};
template <typename R, typename C, typename... A>
struct Signature<R (C::*)(A...)> : Signature<R (*)(A...)> {};
template <typename R, typename C, typename... A>
struct Signature<R (C::*)(A...) const noexcept> : Signature<R (*)(A...)> {};
template <typename R, typename C, typename... A>
struct Signature<R (C::*)(A...) noexcept> : Signature<R (*)(A...)> {};

// Methods: the object comes first.
template <typename F>
struct MethodSignature;
template <typename R, typename C, typename... A>
struct MethodSignature<R (C::*)(A...)> {
    using Result = R;
    using Object = C;
    static constexpr bool isConst = false;
    using Args = std::tuple<A...>;
};
template <typename R, typename C, typename... A>
struct MethodSignature<R (C::*)(A...) const> : MethodSignature<R (C::*)(A...)> {
    static constexpr bool isConst = true;
};
template <typename R, typename C, typename... A>
struct MethodSignature<R (C::*)(A...) noexcept> : MethodSignature<R (C::*)(A...)> {};
template <typename R, typename C, typename... A>
struct MethodSignature<R (C::*)(A...) const noexcept> : MethodSignature<R (C::*)(A...) const> {};

// ----- parameters ----------------------------------------------------------

enum class ParamKind : unsigned char { Raw, Plain, Optional, Callback };

template <typename T>
struct IsOptional : std::false_type {};
template <typename T>
struct IsOptional<std::optional<T>> : std::true_type {};

template <typename T>
struct IsSharedPtr : std::false_type {};
template <typename T>
struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {};

template <typename S, bool raw>
struct HolderOf {
    using type = decltype(Stack<S>::Get(std::declval<lua_State*>(), 0));
};
template <typename S>
struct HolderOf<S, true> {
    using type = lua_State*;
};

template <typename P>
struct Param {
    using D = std::remove_cvref_t<P>;
    static constexpr bool raw = std::is_same_v<D, lua_State*>;
    // Pointers to classes read through Stack<T*>, whatever their constness.
    using S = std::conditional_t<!raw && std::is_pointer_v<D> && std::is_class_v<std::remove_pointer_t<D>>,
                                 std::remove_cv_t<std::remove_pointer_t<D>>*, D>;
    using Holder = typename HolderOf<S, raw>::type;

    static constexpr ParamKind Kind() {
        if constexpr (raw)
            return ParamKind::Raw;
        else if constexpr (IsOptional<D>::value)
            return ParamKind::Optional;
        else if constexpr (requires { Stack<S>::takesSelf; })
            return ParamKind::Callback;
        else
            return ParamKind::Plain;
    }
    static constexpr ParamKind kind = Kind();

    static int Match(lua_State* L, int index) {
        if constexpr (raw)
            return kExact;
        else
            return Stack<S>::Match(L, index);
    }
    // Whether reading the argument checks its kind (a single-overload call then skips Match).
    static constexpr bool checksOnGet = raw || requires { Stack<S>::checksOnGet; };
    static std::string Name(lua_State* L) {
        if constexpr (raw)
            return {};
        else
            return Stack<S>::Name(L);
    }

    static Holder Fetch(lua_State* L, int index, int selfIndex) {
        if constexpr (raw) {
            return L;
        } else {
            if (index == 0) return Holder{};  // an optional left out
            if constexpr (kind == ParamKind::Callback)
                return Stack<S>::Get(L, index, selfIndex);
            else
                return Stack<S>::Get(L, index);
        }
    }

    static P Pass(Holder& holder) {
        if constexpr (IsSharedPtr<Holder>::value && !IsSharedPtr<D>::value) {
            if constexpr (std::is_pointer_v<D>)
                return holder.get();
            else
                return *holder;  // a reference or a copy of the object
        } else if constexpr (std::is_lvalue_reference_v<P>) {
            return holder;
        } else {
            return std::move(holder);
        }
    }
};

// Which Lua argument feeds each parameter (0: none) and where its self table is.
// Left uninitialised: matching writes every entry of the parameters it has.
struct Pattern {
    std::array<int, kMaxParams> index;
    std::array<int, kMaxParams> self;
};

// Why the arguments did not fit: the argument count, or one argument.
struct Mismatch {
    bool countMatched = false;
    int argument = 0;  // Lua stack index of the first argument of the wrong kind
    int param = -1;
};

template <typename... Ps>
struct Params {
    static constexpr int N = sizeof...(Ps);
    static_assert(N <= kMaxParams, "too many parameters for a bound function");
    static constexpr std::array<ParamKind, N> kinds{Param<Ps>::kind...};
    using MatchFn = int (*)(lua_State*, int);
    static constexpr std::array<MatchFn, N> matchers{&Param<Ps>::Match...};

    static constexpr int LuaCount() {
        int n = 0;
        for (auto k : kinds) n += k != ParamKind::Raw;
        return n;
    }
    static constexpr int OptionalTail() {
        int n = 0;
        for (int i = N - 1; i >= 0; --i) {
            if (kinds[i] == ParamKind::Raw) continue;
            if (kinds[i] != ParamKind::Optional) break;
            ++n;
        }
        return n;
    }
    static constexpr int CallbackCount() {
        int n = 0;
        for (auto k : kinds) n += k == ParamKind::Callback;
        return n;
    }
    static constexpr bool kSimple = OptionalTail() == 0 && CallbackCount() == 0;

    // Fills the pattern for `present` Lua parameters with self tables after
    // the callbacks in selfMask; answers the score, or -1.
    static int Try(lua_State* L, int base, int present, unsigned selfMask, Pattern& p, Mismatch& why) {
        int arg = base;
        int luaParam = 0;
        int callback = 0;
        int score = 0;
        for (int i = 0; i < N; ++i) {
            p.index[i] = 0;
            p.self[i] = 0;
            if (kinds[i] == ParamKind::Raw) continue;
            if (luaParam++ >= present) continue;
            const int m = matchers[i](L, arg);
            if (m == kNoMatch) {
                if (why.argument == 0) {
                    why.argument = arg;
                    why.param = i;
                }
                return -1;
            }
            score += m;
            p.index[i] = arg++;
            if (kinds[i] == ParamKind::Callback && (selfMask & (1u << callback++))) {
                const int t = lua_type(L, arg);
                if (t != LUA_TTABLE && t != LUA_TNIL) {
                    if (why.argument == 0) {
                        why.argument = arg;
                        why.param = -2;
                    }
                    return -1;
                }
                p.self[i] = arg++;
                score -= 1;  // prefer reading a table as a parameter over reading it as a self
            }
        }
        return score;
    }

    // Matches the arguments base..base+count-1; answers the score, or -1.
    static int Match(lua_State* L, int base, int count, Pattern& p, Mismatch& why) {
        if constexpr (kSimple) {
            if (count != LuaCount()) return -1;
            why.countMatched = true;
            return Try(L, base, LuaCount(), 0, p, why);
        } else {
            constexpr int callbacks = CallbackCount() < 4 ? CallbackCount() : 4;
            for (int absent = 0; absent <= OptionalTail(); ++absent) {
                const int present = LuaCount() - absent;
                for (unsigned mask = 0; mask < (1u << callbacks); ++mask) {
                    if (present + std::popcount(mask) != count) continue;
                    why.countMatched = true;
                    const int score = Try(L, base, present, mask, p, why);
                    if (score >= 0) return score;
                }
            }
            return -1;
        }
    }

    // Checks a fixed pattern (properties): the kinds at the given indices.
    static bool Check(lua_State* L, const Pattern& p, Mismatch& why) {
        for (int i = 0; i < N; ++i) {
            if (kinds[i] == ParamKind::Raw || p.index[i] == 0) continue;
            if (matchers[i](L, p.index[i]) == kNoMatch) {
                why.argument = p.index[i];
                why.param = i;
                return false;
            }
        }
        return true;
    }

    static std::string Describe(lua_State* L) {
        std::string text = "(";
        bool first = true;
        auto add = [&](ParamKind kind, const std::string& name) {
            if (kind == ParamKind::Raw) return;
            if (!first) text += ", ";
            first = false;
            text += name;
            if (kind == ParamKind::Optional) text += "?";
        };
        (add(Param<Ps>::kind, Param<Ps>::Name(L)), ...);
        (void)add;
        (void)L;
        return text + ")";
    }
    static std::string NameOf(lua_State* L, int param) {
        std::string name;
        int i = 0;
        ((i++ == param ? void(name = Param<Ps>::Name(L)) : void()), ...);
        (void)L;
        (void)param;
        (void)i;
        return name;
    }
};

// ----- results --------------------------------------------------------------

template <typename R>
int PushResult(lua_State* L, R&& result) {
    using D = std::remove_cvref_t<R>;
    if constexpr (std::is_lvalue_reference_v<R> && requires { Stack<D>::isObject; }) {
        // A reference to an object: the object itself when it is shared, else a copy.
        if constexpr (requires(D& o) { o.weak_from_this(); }) {
            auto owner = result.weak_from_this().lock();
            if (owner) {
                detail::PushSharedObject(L, std::shared_ptr<D>(owner, const_cast<D*>(&result)), BoxKind::Shared);
                return 1;
            }
        }
        return Stack<D>::Push(L, result);
    } else if constexpr (std::is_array_v<D>) {
        return Stack<const std::remove_extent_t<D>*>::Push(L, result);
    } else {
        return Stack<D>::Push(L, result);
    }
}

// ----- overloads and entries ----------------------------------------------

struct CallableBase {
    virtual ~CallableBase() = default;
};
template <typename F>
struct Callable final : CallableBase {
    explicit Callable(F f) : f(std::move(f)) {}
    F f;
};

struct Entry;

struct Overload {
    std::unique_ptr<CallableBase> callable;
    // The whole call when this is the only overload: matches, converts and
    // calls inline, and leaves anything unusual to Dispatch.
    int (*single)(lua_State*, Entry&, int base) = nullptr;
    lua_CFunction trampoline = nullptr;
    int (*match)(lua_State*, int base, int count, Pattern&, Mismatch&) = nullptr;
    bool (*check)(lua_State*, const Pattern&, Mismatch&) = nullptr;
    int (*invoke)(lua_State*, CallableBase&, const Pattern&) = nullptr;  // may throw; answers the result count
    std::string (*describe)(lua_State*) = nullptr;
    std::string (*nameOf)(lua_State*, int param) = nullptr;
};

// A bound name: a function, a method or a property accessor.
struct Entry {
    std::string name;  // full name, e.g. "Kestrune.Utility.SetObjectLayer"
    std::vector<Overload> overloads;
    StateData* data = nullptr;
    Core* core = nullptr;
    bool method = false;  // the first parameter is the object
    int (*single)(lua_State*, Entry&, int base) = nullptr;  // set while there is one overload

    void Add(Overload overload) {
        overloads.push_back(std::move(overload));
        single = overloads.size() == 1 ? overloads.front().single : nullptr;
    }
};

struct PropertyEntry {
    std::string name;
    Overload getter;
    Overload setter;  // no invoke: read-only
    StateData* data = nullptr;
    bool isStatic = false;  // no object parameter
};

// A conversion that failed on one argument.
class ArgumentError : public ConversionError {
public:
    ArgumentError(int argument, bool dead, const std::string& message)
        : ConversionError(message), argument(argument), dead(dead) {}
    int argument;
    bool dead;
};

template <typename P>
[[gnu::always_inline]] inline typename Param<P>::Holder FetchAt(lua_State* L, int index, int selfIndex) {
    try {
        return Param<P>::Fetch(L, index, selfIndex);
    } catch (const DeadObjectError& error) {
        throw ArgumentError(index, true, error.what());
    } catch (const ConversionError& error) {
        throw ArgumentError(index, false, error.what());
    }
}

template <typename F, typename R, typename... Ps, std::size_t... I>
int InvokeWith(lua_State* L, F& f, const Pattern& p, std::index_sequence<I...>) {
    std::tuple<typename Param<Ps>::Holder...> holders{FetchAt<Ps>(L, p.index[I], p.self[I])...};
    if constexpr (std::is_void_v<R>) {
        std::invoke(f, Param<Ps>::Pass(std::get<I>(holders))...);
        return 0;
    } else {
        return PushResult<R>(L, std::invoke(f, Param<Ps>::Pass(std::get<I>(holders))...));
    }
}

template <typename F, typename R, typename... Ps>
int Invoke(lua_State* L, CallableBase& callable, const Pattern& p) {
    return InvokeWith<F, R, Ps...>(L, static_cast<Callable<F>&>(callable).f, p, std::index_sequence_for<Ps...>{});
}

int Dispatch(lua_State* L, Entry& entry, int base);
// Turns the exception being handled into an error message on the stack (-1);
// rethrows Lua's own unwinding.
int FailWithCurrentException(lua_State* L, const Entry& entry, int base);

// Lua argument offsets of the parameters of a simple signature (raw ones take none).
template <typename... Ps>
inline constexpr std::array<int, sizeof...(Ps)> kPositions = [] {
    std::array<int, sizeof...(Ps)> at{};
    int next = 0;
    for (std::size_t i = 0; i < at.size(); ++i) at[i] = Params<Ps...>::kinds[i] == ParamKind::Raw ? 0 : next++;
    return at;
}();

// Upvalue 1 of the Lua function of a bound name: a userdata holding the
// Entry, which reads back cheaper than a light userdata on every call.
inline Entry* UpvalueEntry(lua_State* L) { return *static_cast<Entry**>(lua_touserdata(L, lua_upvalueindex(1))); }
void PushEntryUpvalue(lua_State* L, Entry* entry);

// Whether the arguments base.. fit a simple signature exactly: the count, and
// the kinds of those whose reading does not check them anyway.
template <typename... Ps, std::size_t... I>
[[gnu::always_inline]] inline bool FitsSimple(lua_State* L, int base, std::index_sequence<I...>) {
    return lua_gettop(L) - base + 1 == Params<Ps...>::LuaCount() &&
           ((Param<Ps>::checksOnGet || Param<Ps>::Match(L, base + kPositions<Ps...>[I]) != kNoMatch) && ...);
}

// Converts, calls and pushes the result for arguments that fit; a failed
// conversion or a C++ exception leaves the error message instead (-1).
template <typename F, typename R, typename... Ps, std::size_t... I>
[[gnu::always_inline]] inline int SimpleCall(lua_State* L, Entry& entry, int base, std::index_sequence<I...>) {
    Core& core = *entry.core;
    lua_State* const saved = core.SwapActive(L);
    int results;
    try {
        F& f = static_cast<Callable<F>&>(*entry.overloads.front().callable).f;
        std::tuple<typename Param<Ps>::Holder...> holders{FetchAt<Ps>(L, base + kPositions<Ps...>[I], 0)...};
        if constexpr (std::is_void_v<R>) {
            std::invoke(f, Param<Ps>::Pass(std::get<I>(holders))...);
            results = 0;
        } else {
            results = PushResult<R>(L, std::invoke(f, Param<Ps>::Pass(std::get<I>(holders))...));
        }
    } catch (...) {
        results = FailWithCurrentException(L, entry, base);
    }
    core.SwapActive(saved);
    return results;
}

template <typename F, typename R, typename... Ps>
int Single(lua_State* L, Entry& entry, int base) {
    if constexpr (Params<Ps...>::kSimple) {
        if (FitsSimple<Ps...>(L, base, std::index_sequence_for<Ps...>{})) [[likely]]
            return SimpleCall<F, R, Ps...>(L, entry, base, std::index_sequence_for<Ps...>{});
    }
    return Dispatch(L, entry, base);  // optional or callback parameters, or the error message
}

// The Lua function of a name registered with this overload first: while it
// stays the only overload, a simple signature (plain parameters, no optional
// tail, no callbacks) whose arguments fit runs inline here, with no table
// walk, indirect call or allocation; anything else goes through Dispatch.
template <typename F, typename R, typename... Ps>
int SingleTrampoline(lua_State* L) {
    Entry* entry = UpvalueEntry(L);
    int results;
    if constexpr (Params<Ps...>::kSimple) {
        if (entry->single && FitsSimple<Ps...>(L, 1, std::index_sequence_for<Ps...>{})) [[likely]]
            results = SimpleCall<F, R, Ps...>(L, *entry, 1, std::index_sequence_for<Ps...>{});
        else
            results = Dispatch(L, *entry, 1);
    } else {
        results = entry->single ? Single<F, R, Ps...>(L, *entry, 1) : Dispatch(L, *entry, 1);
    }
    if (results < 0) [[unlikely]]
        return lua_error(L);  // every C++ object of the call is gone by now
    return results;
}

template <typename F, typename R, typename... Ps>
Overload MakeOverloadWith(F f) {
    Overload o;
    o.callable = std::make_unique<Callable<F>>(std::move(f));
    o.single = &Single<F, R, Ps...>;
    o.trampoline = &SingleTrampoline<F, R, Ps...>;
    o.match = &Params<Ps...>::Match;
    o.check = &Params<Ps...>::Check;
    o.invoke = &Invoke<F, R, Ps...>;
    o.describe = &Params<Ps...>::Describe;
    o.nameOf = &Params<Ps...>::NameOf;
    return o;
}

template <typename F, typename R, typename Tuple>
struct OverloadMaker;
template <typename F, typename R, typename... Ps>
struct OverloadMaker<F, R, std::tuple<Ps...>> {
    static Overload Make(F f) { return MakeOverloadWith<F, R, Ps...>(std::move(f)); }
};

// A free function, a static function or a callable object.
template <typename F>
Overload MakeFunctionOverload(F f) {
    using S = Signature<std::conditional_t<std::is_function_v<F>, F*, F>>;
    return OverloadMaker<F, typename S::Result, typename S::Params>::Make(std::move(f));
}

// A method of T: a member function pointer (of T or a base), or a callable
// taking the object first (T&, const T&, T* or std::shared_ptr<T>).
template <typename T, typename F>
Overload MakeMethodOverload(F f) {
    if constexpr (std::is_member_function_pointer_v<F>) {
        using M = MethodSignature<F>;
        using Self = std::conditional_t<M::isConst, const T&, T&>;
        return []<typename... A>(F fn, std::tuple<A...>*) {
            return MakeOverloadWith<F, typename M::Result, Self, A...>(std::move(fn));
        }(std::move(f), static_cast<typename M::Args*>(nullptr));
    } else {
        return MakeFunctionOverload(std::move(f));
    }
}

// The trampoline of every bound name; upvalue 1 is the Entry.
int EntryTrampoline(lua_State* L);
// Pushes the Lua function of an entry.
void PushEntry(lua_State* L, Entry* entry);
// Runs the entry with the arguments base..top; answers the result count, or
// -1 with the error message pushed.
int Dispatch(lua_State* L, Entry& entry, int base);
// Property access from __index/__newindex: answers the result count, or -1
// with the error message pushed.
int DispatchProperty(lua_State* L, PropertyEntry& property, bool set, int objectIndex, int valueIndex);

}  // namespace lua::detail
