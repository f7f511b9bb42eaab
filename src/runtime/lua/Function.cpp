/*
 * Carries a call from a Lua closure to a C++ callable and brings back its results or an error
 * message. Upvalue 1 of the closure leads to the Entry, whose overloads are matched against the
 * arguments before one is invoked. A negative count means that a message is on top of the stack,
 * and the trampoline raises it. Native callbacks take the same path, but their Entry lives in a
 * userdata that the closure itself keeps alive.
 */
#include "runtime/lua/Function.h"

#include <cxxabi.h>

#include <new>

#include "runtime/lua/Callback.h"
#include "runtime/lua/StateData.h"

namespace lua::detail {

namespace {

// Leaves "where: message" on the stack, where is the calling Lua line.
void PushError(lua_State* L, const std::string& message) {
    luaL_where(L, 1);
    lua_pushlstring(L, message.data(), message.size());
    lua_concat(L, 2);
}

std::string ArgumentKinds(lua_State* L, int base, int count) {
    std::string text = "(";
    for (int i = 0; i < count; ++i) {
        if (i) text += ", ";
        text += KindName(L, base + i);
    }
    return text + ")";
}

std::string MismatchMessage(lua_State* L, const Entry& entry, int base, int count, const Mismatch& why) {
    const std::string got = ArgumentKinds(L, base, count);
    // Catches object.Method(...) written with a dot. The hint shows the part after the last dot,
    // so "A.B.Run" gives object:Run(...); without a dot, rfind gives npos, npos + 1 wraps to 0 and
    // the whole name is shown.
    if (entry.method && !ToBox(L, base))
        return "'" + entry.name + "' needs its object first (call it as object:" +
               entry.name.substr(entry.name.rfind('.') + 1) + "(...)), got " + got;
    if (entry.overloads.size() == 1) {
        const Overload& only = entry.overloads.front();
        // why.argument is a stack index, with 0 for none recorded. With base 1, index 3 is
        // reported as #3, and for a method the object counts as #1.
        if (why.countMatched && why.argument > 0) {
            const std::string position = "bad argument #" + std::to_string(why.argument - base + 1) + " to '" + entry.name + "' (";
            if (why.param == -2) return position + "self table expected after the function, got " + KindName(L, why.argument) + ")";
            return position + only.nameOf(L, why.param) + " expected, got " + KindName(L, why.argument) + ")";
        }
        return "wrong arguments to '" + entry.name + "': it takes " + only.describe(L) + ", got " + got;
    }
    std::string message = "no overload of '" + entry.name + "' takes " + got + "; it takes ";
    for (std::size_t i = 0; i < entry.overloads.size(); ++i) {
        if (i) message += " or ";
        message += entry.overloads[i].describe(L);
    }
    return message;
}

// The C++ part of an error: the message is pushed, the caller raises it.
int Fail(lua_State* L, const std::string& message) {
    PushError(L, message);
    return -1;
}

// The C++ runtime has no type for an exception it did not throw itself. Only meaningful inside a
// handler.
bool IsForeignException() { return abi::__cxa_current_exception_type() == nullptr; }

}  // namespace

// Must be called from inside a catch block, because the bare throw re-raises the exception being
// handled in order to sort it by type.
int FailWithCurrentException(lua_State* L, const Entry& entry, int base) {
    try {
        throw;
    } catch (const ArgumentError& error) {
        // A dead first argument of a method is the object itself; a dead argument elsewhere is
        // reported by its position below.
        if (error.dead && entry.method && error.argument == base)
            return Fail(L, "'" + entry.name + "' called on a destroyed object (" + error.what() + ")");
        return Fail(L, "bad argument #" + std::to_string(error.argument - base + 1) + " to '" + entry.name + "' (" +
                           error.what() + ")");
    } catch (const std::exception& error) {
        return Fail(L, entry.name + ": " + error.what());
    } catch (...) {
        if (IsForeignException()) throw;  // Lua's own error unwinding
        return Fail(L, entry.name + ": unknown C++ exception");
    }
}

namespace {
// The overload with the best score, or null (with why filled for a single overload).
const Overload* Choose(lua_State* L, const Entry& entry, int base, int count, Pattern& pattern, Mismatch& why) {
    // A lone overload matches straight into the caller's pattern and why, so the message can name
    // the bad argument. With several, each reason is dropped and the message lists the signatures
    // instead.
    if (entry.overloads.size() == 1)
        return entry.overloads.front().match(L, base, count, pattern, why) >= 0 ? &entry.overloads.front() : nullptr;
    const Overload* chosen = nullptr;
    int best = -1;
    for (const Overload& overload : entry.overloads) {
        Pattern candidate;
        Mismatch ignored;
        const int score = overload.match(L, base, count, candidate, ignored);
        // Strictly greater, so a tie goes to the overload added first: scores 2, 3, 3 choose the
        // second. A failed match scores -1 and never beats the starting best.
        if (score > best) {
            best = score;
            chosen = &overload;
            pattern = candidate;
        }
    }
    return chosen;
}
}  // namespace

int Dispatch(lua_State* L, Entry& entry, int base) {
    ActiveThread active(*entry.core, L);
    const int count = lua_gettop(L) - base + 1;
    try {
        Pattern pattern;
        Mismatch why;
        const Overload* chosen = Choose(L, entry, base, count, pattern, why);
        if (!chosen) return Fail(L, MismatchMessage(L, entry, base, count, why));
        return chosen->invoke(L, *chosen->callable, pattern);
    } catch (...) {
        return FailWithCurrentException(L, entry, base);
    }
}

int DispatchProperty(lua_State* L, PropertyEntry& property, bool set, int objectIndex, int valueIndex) {
    ActiveThread active(*property.data->core, L);
    try {
        const Overload& accessor = set ? property.setter : property.getter;
        if (!accessor.invoke) return Fail(L, "'" + property.name + "' is read-only");
        // Zeroed because no matching runs here to fill it: a self of 0 tells a callback value that
        // no self table follows.
        Pattern pattern{};
        int next = 0;
        // The accessor's parameters are packed from the front: setting an instance property fills
        // slot 0 with the object and slot 1 with the value, while a static one has the value in
        // slot 0.
        if (!property.isStatic) pattern.index[next++] = objectIndex;
        if (set) pattern.index[next++] = valueIndex;
        Mismatch why;
        if (!accessor.check(L, pattern, why)) {
            if (set && why.argument == valueIndex)
                return Fail(L, "bad value for '" + property.name + "' (" + accessor.nameOf(L, why.param) +
                                   " expected, got " + KindName(L, valueIndex) + ")");
            return Fail(L, "'" + property.name + "' read on a " + KindName(L, why.argument) + ", expected " +
                               accessor.nameOf(L, why.param));
        }
        return accessor.invoke(L, *accessor.callable, pattern);
    } catch (const ArgumentError& error) {
        if (error.dead) return Fail(L, "'" + property.name + "' used on a destroyed object (" + error.what() + ")");
        return Fail(L, "bad value for '" + property.name + "' (" + error.what() + ")");
    } catch (const std::exception& error) {
        return Fail(L, property.name + ": " + error.what());
    } catch (...) {
        if (IsForeignException()) throw;
        return Fail(L, property.name + ": unknown C++ exception");
    }
}

int EntryTrampoline(lua_State* L) {
    Entry* entry = UpvalueEntry(L);
    const int results = entry->single ? entry->single(L, *entry, 1) : Dispatch(L, *entry, 1);
    // Only a pointer and an int are live here, so leaving through lua_error skips no destructor.
    if (results < 0) return lua_error(L);
    return results;
}

// The userdata holds a bare pointer and does not own the Entry, which must outlive each closure
// made from it.
void PushEntryUpvalue(lua_State* L, Entry* entry) {
    *static_cast<Entry**>(lua_newuserdata(L, sizeof(Entry*))) = entry;
}

void PushEntry(lua_State* L, Entry* entry) {
    lua_CFunction trampoline = &EntryTrampoline;
    // The choice is fixed when the closure is made. An overload added later is still found,
    // because Add then clears entry->single and the specialised trampoline falls back to Dispatch.
    if (entry->overloads.size() == 1 && entry->overloads.front().trampoline)
        trampoline = entry->overloads.front().trampoline;
    PushEntryUpvalue(L, entry);
    lua_pushcclosure(L, trampoline, 1);
}

// ----- native callables ----------------------------------------------------

namespace {

// Lives inside Lua userdata memory. The tag is an address unique to the callable's C++ type and
// records what the stored callable may be cast to.
struct NativeCallable {
    Entry entry;
    const void* tag;
};

int NativeCallableGc(lua_State* L) {
    auto* native = static_cast<NativeCallable*>(lua_touserdata(L, 1));
    // Lua frees the block but knows nothing of C++ destructors, so the callable and the strings
    // inside are destroyed by hand.
    if (native) native->~NativeCallable();
    return 0;
}

}  // namespace

int NativeCallableMetatable(lua_State* L) {
    lua_newtable(L);
    lua_pushcfunction(L, &NativeCallableGc);
    lua_setfield(L, -2, "__gc");
    return luaL_ref(L, LUA_REGISTRYINDEX);
}

void PushNativeCallable(lua_State* L, Overload overload, const void* tag, const char* name) {
    StateData* data = Data(L);
    void* memory = lua_newuserdata(L, sizeof(NativeCallable));
    auto* native = new (memory) NativeCallable{};
    native->entry.name = name;
    native->entry.data = data;
    native->entry.core = data->core.get();
    native->entry.Add(std::move(overload));
    native->tag = tag;
    lua_rawgeti(L, LUA_REGISTRYINDEX, data->nativeMetaRef);
    lua_setmetatable(L, -2);
    // The insert puts the pointer below the userdata, making them upvalues 1 and 2. Upvalue 1 is
    // what the trampoline reads; upvalue 2 keeps the NativeCallable from being collected while the
    // function exists.
    PushEntryUpvalue(L, &native->entry);
    lua_insert(L, -2);
    // EntryTrampoline is used even though the overload has its own trampoline, since
    // FindNativeCallable recognises these functions by this address.
    lua_pushcclosure(L, &EntryTrampoline, 2);
}

// The pointer returned is still owned by the userdata, so callers copy the callable out while the
// function is reachable.
CallableBase* FindNativeCallable(lua_State* L, int index, const void* tag) {
    if (lua_tocfunction(L, index) != &EntryTrampoline) return nullptr;
    // Bound names with several overloads share this trampoline but have one upvalue; for them
    // nothing is pushed and the answer is null.
    if (!lua_getupvalue(L, index, 2)) return nullptr;
    CallableBase* found = nullptr;
    if (lua_getmetatable(L, -1)) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, Data(L)->nativeMetaRef);
        // The stack is now userdata, its metatable, the registered metatable. Only when the two
        // tables are the same is the userdata known to be a NativeCallable, so the cast waits for
        // this test.
        if (lua_rawequal(L, -1, -2)) {
            auto* native = static_cast<NativeCallable*>(lua_touserdata(L, -3));
            // A different tag means another C++ callback type; answering null makes
            // CallbackStack::Get wrap the function like an ordinary Lua one.
            if (native->tag == tag) found = native->entry.overloads.front().callable.get();
        }
        lua_pop(L, 2);
    }
    lua_pop(L, 1);
    return found;
}

}  // namespace lua::detail
