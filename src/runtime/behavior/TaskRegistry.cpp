/*
 * Keeps one process-wide table of the types that tree assets can name, and reads JSON values into
 * the fields of registered records. Registration passes through Declare, which makes or replaces
 * the entry that the header's builder then fills; lookups go through Find, by name or by C++ type.
 * Failures while reading travel up as FieldError, gaining the field's name at each record level.
 * The table takes no lock, so registering must not overlap with lookups on another thread.
 */
#include "runtime/behavior/TaskRegistry.h"

#include <cxxabi.h>

#include <cstdlib>
#include <map>
#include <stdexcept>

#include <fmt/format.h>

#include "runtime/behavior/Tree.h"

namespace behavior {

namespace {
// byName owns the entries and byType points at the same objects, so the two maps must change
// together. Entries sit on the heap, so their addresses hold while the maps grow. std::less<> lets
// a string_view be looked up without building a string.
struct Registry {
    std::map<std::string, std::unique_ptr<TypeEntry>, std::less<>> byName;
    std::map<std::type_index, TypeEntry*> byType;
};
// The static is built on the first call, so types can be registered from static initialisers in
// other files, whatever order those run in.
Registry& Entries() {
    static Registry registry;
    return registry;
}

// Value types in messages: the plain kinds by their asset names, others by type name.
std::string ValueTypeName(const std::type_info& type) {
    if (type == typeid(std::string)) return "text";
    if (type == typeid(std::int32_t)) return "int";
    if (type == typeid(std::uint32_t)) return "uint";
    if (type == typeid(bool)) return "bool";
    if (type == typeid(float)) return "float";
    if (type == typeid(engine::Vector2)) return "Vector2";
    if (type == typeid(Vector2Int)) return "Vector2Int";
    if (type == typeid(engine::Vector3)) return "Vector3";
    return TaskRegistry::NameOf(type);
}

std::string Describe(const nlohmann::json& value) {
    std::string text = value.dump();
    // A dump of 60 bytes passes whole; one of 61 or more becomes 57 bytes plus three dots, again
    // 60.
    if (text.size() > 60) text = text.substr(0, 57) + "...";
    return text;
}
}  // namespace

// A linear search in registration order: if a name was added twice, the first one answers. The
// pointer dies with the entry, so it must not be kept across a new registration of the type.
const TypeEntry::Field* TypeEntry::FindField(std::string_view name) const {
    for (const auto& f : fields_)
        if (f.name == name) return &f;
    return nullptr;
}

std::unique_ptr<Task> TypeEntry::CreateTask() const {
    if (!makeTask_) return nullptr;
    auto task = makeTask_();
    task->typeName_ = name_;
    // "Garden.Walk" gives "Walk". Without a dot rfind answers npos, and npos + 1 wraps to 0, so
    // the whole name is kept.
    task->name_ = name_.substr(name_.rfind('.') + 1);
    return task;
}

std::unique_ptr<SharedVariableBase> TypeEntry::CreateVariable() const {
    return makeVariable_ ? makeVariable_() : nullptr;
}

TypeEntry& TaskRegistry::Declare(std::string fullName, const std::type_info& type, TypeEntry::Kind kind) {
    Registry& registry = Entries();
    auto byType = registry.byType.find(type);
    // One C++ type has one name and one name has one type. This check refuses a second name for a
    // known type, the next one refuses a known name for a different type.
    if (byType != registry.byType.end() && byType->second->name_ != fullName)
        throw std::logic_error("TaskRegistry: " + NameOf(type) + " is already registered as " + byType->second->name_);
    auto& slot = registry.byName[fullName];
    if (slot && slot->type_ != std::type_index(type))
        throw std::logic_error("TaskRegistry: the name " + fullName + " is taken by another type");
    // Starting from a fresh entry keeps fields of an earlier registration from piling up. The old
    // entry is destroyed here, so pointers that Find gave out for it are no longer valid.
    slot = std::make_unique<TypeEntry>();
    slot->name_ = std::move(fullName);
    slot->kind_ = kind;
    slot->type_ = type;
    registry.byType[type] = slot.get();
    return *slot;
}

const TypeEntry* TaskRegistry::Find(std::string_view fullName) {
    auto& byName = Entries().byName;
    auto it = byName.find(fullName);
    return it == byName.end() ? nullptr : it->second.get();
}

const TypeEntry* TaskRegistry::Find(std::type_index type) {
    auto& byType = Entries().byType;
    auto it = byType.find(type);
    return it == byType.end() ? nullptr : it->second;
}

std::string TaskRegistry::NameOf(const std::type_info& type) {
    if (const TypeEntry* entry = Find(std::type_index(type))) return entry->name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : type.name();
    // The demangler allocates its answer with malloc, so it is released with free once copied;
    // free accepts the null of a failed call.
    std::free(demangled);
    return name;
}

void TaskRegistry::Unregister(std::string_view fullName) {
    Registry& registry = Entries();
    auto it = registry.byName.find(fullName);
    if (it == registry.byName.end()) return;
    // byType goes first because its key is read from the entry, which the next line destroys.
    registry.byType.erase(it->second->type());
    registry.byName.erase(it);
}

void ThrowExpected(std::string_view expected, const nlohmann::json& value) {
    throw FieldError(fmt::format("expected {}, got {}", expected, Describe(value)));
}

void BindToVariable(SharedVariableBase& field, const std::string& name, FieldContext& context,
                    const std::function<bool(SharedVariableBase&)>& bind) {
    // A context without a tree ends in the same error as an unknown name.
    SharedVariableBase* variable = context.tree ? context.tree->FindVariable(name) : nullptr;
    if (!variable) throw FieldError(fmt::format("the tree has no variable \"{}\"", name));
    if (!bind(*variable))
        throw FieldError(fmt::format("the variable \"{}\" holds {}, the field needs {}", name,
                                     ValueTypeName(variable->valueType()), ValueTypeName(field.valueType())));
}

// Fields absent from the object keep what the record already holds, and keys starting with '$' are
// skipped. The fields read before a failure stay written.
void ReadRegisteredRecord(const std::type_info& type, void* out, const nlohmann::json& value, FieldContext& context) {
    const TypeEntry* entry = TaskRegistry::Find(std::type_index(type));
    if (!entry) throw FieldError("the type " + TaskRegistry::NameOf(type) + " of this field is not registered");
    if (!value.is_object()) ThrowExpected("an object of " + entry->name() + " fields", value);
    for (auto it = value.begin(); it != value.end(); ++it) {
        if (!it.key().empty() && it.key()[0] == '$') continue;
        const TypeEntry::Field* field = entry->FindField(it.key());
        if (!field) throw FieldError(fmt::format(".{}: {} has no such field", it.key(), entry->name()));
        try {
            field->read(out, it.value(), context);
        } catch (const FieldError& e) {
            // Each level puts its own key in front, so a bad "speed" inside "params" reads
            // ".params: .speed: expected ...".
            throw FieldError(fmt::format(".{}: {}", it.key(), e.what()));
        }
    }
}

namespace field_detail {

// Takes [1, 2] or {"x": 1, "y": 2}. With minCount 2 and maxCount 3 both write out[0] and out[1]
// and leave out[2] as the caller set it. maxCount must not exceed 3, the length of names.
void ReadNumbers(const nlohmann::json& value, double* out, int minCount, int maxCount, bool whole,
                 std::string_view expected) {
    static const char* const names[] = {"x", "y", "z"};
    auto take = [&](const nlohmann::json& number, int i) {
        // With whole set, a number must survive the trip through an integer: 3.0 passes, 2.5 comes
        // back as 2 and is refused. The error shows the entire value, not just this number.
        if (!number.is_number() || (whole && number.get<double>() != static_cast<double>(static_cast<long long>(
                                                                        number.get<double>()))))
            ThrowExpected(expected, value);
        out[i] = number.get<double>();
    };
    if (value.is_array()) {
        const int count = static_cast<int>(value.size());
        if (count < minCount || count > maxCount) ThrowExpected(expected, value);
        for (int i = 0; i < count; ++i) take(value[static_cast<std::size_t>(i)], i);
        return;
    }
    if (!value.is_object()) ThrowExpected(expected, value);
    for (auto it = value.begin(); it != value.end(); ++it) {
        int index = -1;
        for (int i = 0; i < maxCount; ++i)
            if (it.key() == names[i]) index = i;
        if (index < 0) ThrowExpected(expected, value);
        take(it.value(), index);
    }
    // An object can hold known keys and still miss a required one: {"x": 1, "z": 2} with minCount
    // 2 is refused for want of "y".
    for (int i = 0; i < minCount; ++i)
        if (!value.contains(names[i])) ThrowExpected(expected, value);
}

}  // namespace field_detail

}  // namespace behavior
