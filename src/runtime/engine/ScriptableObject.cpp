/*
 * Turns JSON data assets into instances of registered types: "$type" picks the type, the type
 * creates the instance, and its fields are then read from the same JSON object. FromJson parses
 * the text and passes it to FromTree, which accepts ScriptableObject types only. LoadDataAsset
 * takes plain records as well and hands the other kind to FromTree. Fields are read first,
 * references are resolved next, and Awake comes last, for ScriptableObjects only.
 */
#include "runtime/engine/ScriptableObject.h"

#include <filesystem>

#include <fmt/format.h>

#include "runtime/engine/ComponentRegistry.h"
#include "runtime/engine/Debug.h"
#include "runtime/engine/ObjectTree.h"

namespace engine {
namespace {

// Drops the folder and the last extension: "data/Pool.json" gives "Pool".
std::string StemOf(const std::string& file) { return std::filesystem::path(file).stem().string(); }

// The registered type named by "$type", or null after logging why not.
const TypeInfo* TypeOfDataAsset(const nlohmann::json& value, const std::string& file) {
    if (!value.is_object()) {
        Debug::LogError(fmt::format("{}: a data asset is a JSON object with \"$type\"", file));
        return nullptr;
    }
    auto it = value.find("$type");
    if (it == value.end() || !it->is_string()) {
        Debug::LogError(fmt::format("{}: the data asset has no \"$type\" naming its type", file));
        return nullptr;
    }
    const std::string name = it->get<std::string>();
    const TypeInfo* info = ComponentRegistry::Find(name);
    // Component types and types that cannot be created are refused with the same message as a name
    // that is not registered.
    if (!info || info->kind() == TypeInfo::Kind::Component || !info->CanCreate()) {
        Debug::LogError(fmt::format("{}: unknown data asset type \"{}\"", file, name));
        return nullptr;
    }
    return info;
}

// A "$name" that is missing or not a string falls back to the file's stem. Awake is left to the
// caller.
std::shared_ptr<ScriptableObject> ReadAsset(const TypeInfo& info, const nlohmann::json& value,
                                            const std::string& file) {
    auto asset = info.CreateAsset();
    auto name = value.find("$name");
    asset->SetName(name != value.end() && name->is_string() ? name->get<std::string>() : StemOf(file));
    ReadContext context(file);
    {
        ReadContext::Scope scope(context, info.name());
        info.ReadFields(info.Cast(*asset), value, context);
    }
    // Runs after the field scope has closed, when all fields have been read.
    context.ResolveReferences();
    return asset;
}

}  // namespace

ScriptableObject::ScriptableObject() = default;

ScriptableObject::~ScriptableObject() = default;

std::shared_ptr<ScriptableObject> ScriptableObject::FromJson(std::string_view text, const std::string& file) {
    auto parsed = ObjectTree::Parse(text, file);
    if (!parsed) return nullptr;
    return FromTree(*parsed, file);
}

std::shared_ptr<ScriptableObject> ScriptableObject::FromTree(const nlohmann::json& value, const std::string& file) {
    const TypeInfo* info = TypeOfDataAsset(value, file);
    if (!info) return nullptr;
    if (info->kind() != TypeInfo::Kind::ScriptableObject) {
        Debug::LogError(fmt::format("{}: {} is a plain record, not a ScriptableObject type", file, info->name()));
        return nullptr;
    }
    auto asset = ReadAsset(*info, value, file);
    asset->Awake();
    return asset;
}

DataAsset LoadDataAsset(std::string_view text, const std::string& file) {
    // Stays empty on the early returns below, and an empty DataAsset tests false.
    DataAsset result;
    auto parsed = ObjectTree::Parse(text, file);
    if (!parsed) return result;
    const TypeInfo* info = TypeOfDataAsset(*parsed, file);
    if (!info) return result;
    result.typeName = info->name();
    // Kept for As, which compares it with the wanted type before casting a record, since a void
    // pointer carries no type of its own.
    result.type = &info->typeInfo();
    if (info->kind() == TypeInfo::Kind::ScriptableObject) {
        result.asset = ScriptableObject::FromTree(*parsed, file);
        return result;
    }
    result.record = info->CreateRecord();
    ReadContext context(file);
    {
        ReadContext::Scope scope(context, info->name());
        info->ReadFields(result.record.get(), *parsed, context);
    }
    context.ResolveReferences();
    return result;
}

}  // namespace engine
