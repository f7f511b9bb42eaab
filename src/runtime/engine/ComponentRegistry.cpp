/*
 * Keeps the process-wide table of registered types and uses it to create instances, set fields
 * from JSON and bind handlers by name. A registration goes through Declare, which files a TypeInfo
 * under its name and its C++ type; the builder then fills in fields, methods and base. Field and
 * method searches walk from a type up its chain of bases. The mutex covers the tables and the
 * resolver, not the later reading of a TypeInfo, so types must be registered before other threads
 * use them.
 */
#include "runtime/engine/ComponentRegistry.h"

#include <atomic>

#include <cxxabi.h>

#include <cstdlib>
#include <map>
#include <mutex>
#include <unordered_map>

#include <fmt/format.h>

namespace engine {
namespace {

// The name table owns each TypeInfo and the type table only points to it. Held by unique_ptr, an
// entry keeps its address while others are added, which base_ and the results of Find depend on.
struct Registry {
    std::mutex mutex;
    std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> byName;
    std::unordered_map<std::type_index, TypeInfo*> byType;
    // Shared so a lookup takes the current resolver without copying the function.
    std::shared_ptr<const ComponentRegistry::AssetResolver> resolver;
};

Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

// Atomic, so generation() can be polled without taking the registry mutex.
std::atomic<std::uint64_t>& Generation() {
    static std::atomic<std::uint64_t> generation{1};
    return generation;
}

// The demangler allocates its result with malloc, hence the free; on failure the text is null,
// which free accepts, and the raw name is returned.
std::string Demangle(const std::type_info& type) {
    int status = 0;
    char* text = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && text ? text : type.name();
    std::free(text);
    return name;
}

}  // namespace

bool TypeInfo::CanCreate() const {
    switch (kind_) {
        case Kind::Component: return static_cast<bool>(makeComponent_);
        case Kind::ScriptableObject: return static_cast<bool>(makeAsset_);
        case Kind::Record: return static_cast<bool>(makeRecord_);
    }
    return false;
}

std::shared_ptr<Component> TypeInfo::CreateComponent() const { return makeComponent_ ? makeComponent_() : nullptr; }

std::shared_ptr<ScriptableObject> TypeInfo::CreateAsset() const { return makeAsset_ ? makeAsset_() : nullptr; }

std::shared_ptr<void> TypeInfo::CreateRecord() const { return makeRecord_ ? makeRecord_() : nullptr; }

void* TypeInfo::Cast(Object& object) const { return fromObject_ ? fromObject_(&object) : nullptr; }

// The type's own fields come first, so they hide base fields of the same name. On a hit in a base,
// `instance` is moved to that base part, because the field's reader casts the pointer to the type
// that registered it; on a miss it stays unchanged.
const TypeInfo::Field* TypeInfo::FindField(std::string_view name, void*& instance) const {
    for (auto& f : fields_)
        if (f.name == name) return &f;
    if (base_ && toBase_) {
        void* inBase = toBase_(instance);
        if (const Field* f = base_->FindField(name, inBase)) {
            instance = inBase;
            return f;
        }
    }
    return nullptr;
}

// Needs no address adjustment, unlike FindField: the bound function finds its target from the
// Component by dynamic_cast.
const TypeInfo::Method* TypeInfo::FindMethod(std::string_view name) const {
    for (auto& m : methods_)
        if (m.name == name) return &m;
    return base_ ? base_->FindMethod(name) : nullptr;
}

Delegate<void()> TypeInfo::BindMethod(Component& component, std::string_view name) const {
    const Method* method = FindMethod(name);
    return method ? method->bind(component) : Delegate<void()>();
}

// All or nothing: one field that cannot be copied rejects the plan. An object with no keys, or
// only "$" keys, gives an empty plan, not nullopt.
std::optional<std::vector<TypeInfo::FieldCopy>> TypeInfo::PlanFieldCopies(void* instance, const nlohmann::json& object) const {
    if (!object.is_object()) return std::nullopt;
    std::vector<FieldCopy> steps;
    steps.reserve(object.size());
    for (auto it = object.begin(); it != object.end(); ++it) {
        const std::string& key = it.key();
        if (!key.empty() && key.front() == '$') continue;
        void* target = instance;
        const Field* field = FindField(key, target);
        if (!field || !field->capture || !field->assign) return std::nullopt;
        // A record held by value is copied whole: its own fields must be safe to copy as well.
        if (field->heldType)
            if (const TypeInfo* held = ComponentRegistry::Find(std::type_index(*field->heldType));
                held && !held->FieldsCopyable(0))
                return std::nullopt;
        // Stored relative to the instance so the step fits others of the type: with the instance
        // at 1000 and the field's base part at 1016, the offset is 16.
        steps.push_back({field, static_cast<char*>(target) - static_cast<char*>(instance)});
    }
    return steps;
}

// Steps into a held record and into a base both add to the depth.
bool TypeInfo::FieldsCopyable(int depth) const {
    // Records that hold themselves (directly or not) are not followed far.
    if (depth > 8) return false;
    for (const Field& field : fields_) {
        if (!field.capture || !field.assign) return false;
        // A held class that is not registered passes, as it has no registered fields to check.
        if (field.heldType)
            if (const TypeInfo* held = ComponentRegistry::Find(std::type_index(*field.heldType));
                held && !held->FieldsCopyable(depth + 1))
                return false;
    }
    return !base_ || base_->FieldsCopyable(depth + 1);
}

// A bad field does not stop the loop, so one pass reports every error; fields already set keep
// their new values when the answer is false.
bool TypeInfo::ReadFields(void* instance, const nlohmann::json& object, ReadContext& context) const {
    if (!object.is_object()) {
        context.Error("expected an object of fields, got " + DescribeJson(object));
        return false;
    }
    bool ok = true;
    for (auto it = object.begin(); it != object.end(); ++it) {
        const std::string& key = it.key();
        if (!key.empty() && key.front() == '$') continue;
        void* target = instance;
        const Field* field = FindField(key, target);
        ReadContext::Scope scope(context, ".", key);
        if (!field) {
            context.Error("unknown field");
            ok = false;
            continue;
        }
        // The read stands left of && so that it still runs after an earlier failure; swapped, the
        // remaining fields would be skipped.
        ok = field->read(target, it.value(), context) && ok;
    }
    return ok;
}

TypeInfo& ComponentRegistry::Declare(std::string fullName, const std::type_info& type, TypeInfo::Kind kind) {
    auto& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    Generation().fetch_add(1);
    std::type_index index(type);
    auto byName = registry.byName.find(fullName);
    if (byName != registry.byName.end()) {
        TypeInfo& info = *byName->second;
        if (info.type_ != index)
            throw std::logic_error(fmt::format("ComponentRegistry: \"{}\" is already the name of {}", fullName,
                                               Demangle(*info.typeInfo_)));
        // The entry is reused, so pointers to it stay valid. Without clearing, the builder would
        // append behind the old fields, and FindField would keep answering the old ones.
        info.fields_.clear();
        info.methods_.clear();
        info.base_ = nullptr;
        info.toBase_ = nullptr;
        info.kind_ = kind;
        return info;
    }
    if (auto byType = registry.byType.find(index); byType != registry.byType.end())
        throw std::logic_error(fmt::format("ComponentRegistry: {} is already registered as \"{}\"", Demangle(type),
                                           byType->second->name_));
    auto info = std::make_unique<TypeInfo>();
    info->name_ = fullName;
    info->kind_ = kind;
    info->type_ = index;
    info->typeInfo_ = &type;
    // Taken before `info` is moved into the map; the move leaves the TypeInfo itself where it is.
    TypeInfo& ref = *info;
    registry.byType[index] = info.get();
    registry.byName.emplace(std::move(fullName), std::move(info));
    return ref;
}

const TypeInfo* ComponentRegistry::Find(std::string_view fullName) {
    auto& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    auto it = registry.byName.find(fullName);
    return it == registry.byName.end() ? nullptr : it->second.get();
}

const TypeInfo* ComponentRegistry::Find(std::type_index type) {
    auto& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    auto it = registry.byType.find(type);
    return it == registry.byType.end() ? nullptr : it->second;
}

// Find locks the registry mutex, which is not recursive, so this must not be called with it held;
// Declare uses Demangle for its messages.
std::string ComponentRegistry::TypeNameOf(const std::type_info& type) {
    if (const TypeInfo* info = Find(std::type_index(type))) return info->name();
    return Demangle(type);
}

void ComponentRegistry::Unregister(std::string_view fullName) {
    auto& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    auto it = registry.byName.find(fullName);
    if (it == registry.byName.end()) return;
    Generation().fetch_add(1);
    // Derived types are detached first, or their base_ would point to a destroyed entry; they no
    // longer find the inherited fields and methods.
    for (auto& [name, info] : registry.byName)
        if (info->base_ == it->second.get()) info->base_ = nullptr, info->toBase_ = nullptr;
    // Must precede the erase by name, which destroys the TypeInfo that type_ is read from.
    registry.byType.erase(it->second->type_);
    registry.byName.erase(it);
}

void ComponentRegistry::SetAssetResolver(AssetResolver resolver) {
    auto& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    // An empty function is stored as null, so ResolveAsset has one test to make.
    registry.resolver = resolver ? std::make_shared<const AssetResolver>(std::move(resolver)) : nullptr;
    Generation().fetch_add(1);
}

std::uint64_t ComponentRegistry::generation() { return Generation().load(); }

std::shared_ptr<Object> ComponentRegistry::ResolveAsset(std::string_view path, const std::type_info& type) {
    std::shared_ptr<const AssetResolver> resolver;
    {
        auto& registry = TheRegistry();
        std::lock_guard lock(registry.mutex);
        resolver = registry.resolver;
    }
    // Called after the lock is released, so the resolver may itself use the registry; the shared
    // copy keeps it alive if another is installed meanwhile.
    return resolver ? (*resolver)(path, type) : nullptr;
}

}  // namespace engine
