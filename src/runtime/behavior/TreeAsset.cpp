/*
 * Turns a JSON asset into a ready-to-prepare Tree. FromJson parses the text and keeps the
 * variables and root sections as JSON; each Instantiate reads them again through ReadTree, so
 * every tree has its own tasks and variables. Reading is strict: the first unknown key, type or
 * bad value throws an AssetError, which ReadTree turns into one line of text. Variables are read
 * before the nodes, because task fields look them up by name in the tree.
 */
#include "runtime/behavior/TreeAsset.h"

#include <fmt/format.h>

#include "runtime/behavior/TaskRegistry.h"
#include "runtime/engine/Debug.h"

namespace behavior {

namespace {

// One refusal: where in the asset and which field.
struct AssetError {
    std::string where;
    // Empty when the whole node or variable is at fault; the message then leaves out the field
    // part.
    std::string field;
    std::string message;
};

// Gives, for example, node root/1 (Garden.Walk "Stroll"). It runs before the node has been
// checked, so it tests each part itself and leaves out what is missing or not a text.
std::string NodeLabel(const std::string& path, const nlohmann::json& node) {
    std::string label = "node " + path;
    if (node.is_object() && node.contains("type") && node["type"].is_string()) {
        label += " (" + node["type"].get<std::string>();
        if (node.contains("name") && node["name"].is_string()) label += " \"" + node["name"].get<std::string>() + "\"";
        label += ")";
    }
    return label;
}

// Sets the listed fields on an instance of entry's type; those not listed keep their defaults. A
// FieldError knows only the value's problem, so it is rethrown with the place and the key added.
void ReadFieldsInto(void* instance, const TypeEntry& entry, const nlohmann::json& fields, FieldContext& context,
                    const std::string& where) {
    if (!fields.is_object()) throw AssetError{where, "fields", "expected an object of fields, got " + fields.dump()};
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        if (!it.key().empty() && it.key()[0] == '$') continue;
        const TypeEntry::Field* field = entry.FindField(it.key());
        if (!field) throw AssetError{where, it.key(), entry.name() + " has no such field"};
        try {
            field->read(instance, it.value(), context);
        } catch (const FieldError& e) {
            throw AssetError{where, it.key(), e.what()};
        }
    }
}

std::unique_ptr<Task> ReadNode(const nlohmann::json& node, const std::string& path, FieldContext& context) {
    const std::string where = NodeLabel(path, node);
    if (!node.is_object()) throw AssetError{where, "", "expected a node object, got " + node.dump()};
    // contains must come first: operator[] on a const JSON object requires that the key exists.
    if (!node.contains("type") || !node["type"].is_string())
        throw AssetError{where, "type", "expected the task's full type name"};
    const std::string type = node["type"].get<std::string>();
    const TypeEntry* entry = TaskRegistry::Find(type);
    // The name may belong to a variable or a record, for which CreateTask answers null, so the
    // kind is checked before the task is used.
    if (!entry || entry->kind() != TypeEntry::Kind::Task)
        throw AssetError{where, "type", "no task type \"" + type + "\" is registered"};
    std::unique_ptr<Task> task = entry->CreateTask();
    for (auto it = node.begin(); it != node.end(); ++it) {
        const std::string& key = it.key();
        // These three keys are handled outside the loop and '$' keys are ignored. What remains
        // must be "name", so a misspelt "feilds" is refused instead of silently dropped.
        if (key == "type" || key == "fields" || key == "children" || (!key.empty() && key[0] == '$')) continue;
        if (key != "name") throw AssetError{where, key, "a node has type, name, fields and children"};
        if (!it.value().is_string()) throw AssetError{where, "name", "expected a text, got " + it.value().dump()};
        // Replaces the short type name that CreateTask gave the task.
        task->SetName(it.value().get<std::string>());
    }
    if (node.contains("fields")) ReadFieldsInto(task.get(), *entry, node["fields"], context, where);

    auto* parent = dynamic_cast<ParentTask*>(task.get());
    const nlohmann::json* children = node.contains("children") ? &node["children"] : nullptr;
    if (children && !children->is_array()) throw AssetError{where, "children", "expected a list of nodes"};
    const int count = children ? static_cast<int>(children->size()) : 0;
    if (!parent) {
        // A leaf may carry an empty children list; one with entries is refused.
        if (count > 0) throw AssetError{where, "children", type + " takes no children"};
        return task;
    }
    // Prepare checks the counts too, but here the message can give the node's path. A missing list
    // counts as 0, so it passes when the parent's minimum is 0.
    if (count < parent->minChildren() || count > parent->maxChildren())
        throw AssetError{where, "children",
                         fmt::format("{} takes {} to {} children, got {}", type, parent->minChildren(),
                                     parent->maxChildren(), count)};
    // The index extends the path: the third child of root/0 is root/0/2. Children are added in
    // list order, and an error deeper down destroys the tasks built so far as it unwinds.
    for (int i = 0; i < count; ++i)
        parent->AddChild(ReadNode((*children)[static_cast<std::size_t>(i)], path + "/" + std::to_string(i), context));
    return task;
}

// Null stands for an asset without a variables section and adds nothing.
void ReadVariables(const nlohmann::json& variables, Tree& tree, FieldContext& context) {
    if (variables.is_null()) return;
    if (!variables.is_array()) throw AssetError{"the asset", "variables", "expected a list of variables"};
    for (std::size_t i = 0; i < variables.size(); ++i) {
        const nlohmann::json& v = variables[i];
        // The position serves as the label until the name is known to be a non-empty text.
        std::string where = "variable " + std::to_string(i);
        if (!v.is_object()) throw AssetError{where, "", "expected a variable object, got " + v.dump()};
        if (!v.contains("name") || !v["name"].is_string() || v["name"].get<std::string>().empty())
            throw AssetError{where, "name", "expected the variable's name"};
        const std::string name = v["name"].get<std::string>();
        where = "variable \"" + name + "\"";
        for (auto it = v.begin(); it != v.end(); ++it)
            if (it.key() != "name" && it.key() != "type" && it.key() != "value" &&
                (it.key().empty() || it.key()[0] != '$'))
                throw AssetError{where, it.key(), "a variable has name, type and value"};
        if (!v.contains("type") || !v["type"].is_string())
            throw AssetError{where, "type", "expected the shared-variable type's full name"};
        const std::string type = v["type"].get<std::string>();
        const TypeEntry* entry = TaskRegistry::Find(type);
        // ReadValue calls a function that is set just for variable kinds, so an entry of another
        // kind must not get past this check.
        if (!entry || entry->kind() != TypeEntry::Kind::Variable)
            throw AssetError{where, "type", "no shared-variable type \"" + type + "\" is registered"};
        auto variable = entry->CreateVariable();
        // Without a value the variable keeps the one its type starts with. An explicit null is
        // still handed to the reader.
        if (v.contains("value")) {
            try {
                entry->ReadValue(*variable, v["value"], context);
            } catch (const FieldError& e) {
                throw AssetError{where, "value", e.what()};
            }
        }
        // The variable is not null here, so a null answer means that an earlier one has the same
        // name.
        if (!tree.AddVariable(name, std::move(variable))) throw AssetError{where, "name", "the name is taken twice"};
    }
}

}  // namespace

std::unique_ptr<Tree> ReadTree(const nlohmann::json& variables, const nlohmann::json& root, std::string treeName,
                               std::string& error) {
    auto tree = std::make_unique<Tree>(std::move(treeName));
    // The context points at the tree being built, so fields read from here on can find its
    // variables. The tree is on the heap and keeps its address when ownership is returned.
    FieldContext context{tree.get()};
    try {
        ReadVariables(variables, *tree, context);
        if (!root.is_object()) throw AssetError{"the asset", "root", "expected the root node"};
        tree->SetRoot(ReadNode(root, "root", context));
    } catch (const AssetError& e) {
        // Builds, for example, node root/1 (Garden.Walk): field "speed": expected a number. The
        // half-built tree is destroyed on return, and error is left untouched on success.
        error = e.where;
        if (!e.field.empty()) error += ": field \"" + e.field + "\"";
        error += ": " + e.message;
        return nullptr;
    }
    return tree;
}

std::shared_ptr<TreeAsset> TreeAsset::FromJson(std::string_view text, std::string name) {
    // With false as the last argument a syntax error gives a discarded value instead of an
    // exception.
    auto document = nlohmann::json::parse(text, nullptr, false);
    if (document.is_discarded() || !document.is_object()) {
        engine::Debug::LogError(fmt::format("behaviour tree asset \"{}\": does not parse as a JSON object", name));
        return nullptr;
    }
    auto asset = engine::ScriptableObject::CreateInstance<TreeAsset>();
    asset->SetName(std::move(name));
    for (auto it = document.begin(); it != document.end(); ++it) {
        if (it.key() == "variables") {
            asset->variables = it.value();
        } else if (it.key() == "root") {
            // The sections are only stored; their contents are checked at Instantiate, when the
            // types they name must be registered.
            asset->root = it.value();
        } else if (it.key() == "name" && it.value().is_string()) {
            // A name inside the document replaces the one passed in. A name that is not a text
            // falls through to the next branch and is refused like an unknown field.
            asset->SetName(it.value().get<std::string>());
        } else if (it.key().empty() || it.key()[0] != '$') {
            // The asset is still returned, not null, but carries error_, so Instantiate will
            // refuse it. Callers cannot take a non-null asset as proof that it can be built.
            asset->error_ = fmt::format("behaviour tree asset \"{}\": the asset: field \"{}\": an asset has "
                                        "name, variables and root", asset->name(), it.key());
            engine::Debug::LogError(*asset->error_);
            break;
        }
    }
    return asset;
}

std::unique_ptr<Tree> TreeAsset::Instantiate() {
    // An error is kept for the life of the asset: it is logged once and later calls answer null
    // without reading again, even if a missing type has been registered since.
    if (error_) return nullptr;
    std::string error;
    auto tree = ReadTree(variables, root, name().empty() ? "tree" : name(), error);
    if (!tree) {
        error_ = fmt::format("behaviour tree asset \"{}\": {}", name(), error);
        engine::Debug::LogError(*error_);
    }
    return tree;
}

}  // namespace behavior
