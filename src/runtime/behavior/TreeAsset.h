#pragma once
// A tree asset: a data asset ("$type": "Behavior.TreeAsset") holding a tree's
// variables and its nodes in our JSON form (content/README.md, "Behaviour-tree
// assets"). Each tree component makes its own fresh tree from it, so task
// objects and variable values are never shared between components.
//
// A bad asset (unknown type or field, a value of the wrong kind, a child count
// its node does not take, a binding to a missing variable) is refused with one
// error naming the asset, the node and the field; it makes no tree, and later
// attempts answer null without logging again.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "runtime/behavior/Tree.h"
#include "runtime/engine/ScriptableObject.h"

namespace behavior {

class TreeAsset : public engine::ScriptableObject {
public:
    // [{"name": .., "type": .., "value": ..}, ...]
    nlohmann::json variables;
    // The root node {"type": .., "name": .., "fields": {..}, "children": [..]}.
    nlohmann::json root;

    // Reads the JSON text of an asset (the object with "variables" and "root",
    // and "name" for a name of its own); text that does not parse is logged
    // naming the asset and answers null.
    static std::shared_ptr<TreeAsset> FromJson(std::string_view text, std::string name);

    // A fresh tree, or null for a refused asset.
    [[nodiscard]] std::unique_ptr<Tree> Instantiate();
    // The refusal, once an instantiation failed.
    [[nodiscard]] const std::optional<std::string>& error() const { return error_; }

private:
    std::optional<std::string> error_;
};

// Builds a tree from asset JSON; on failure answers null and sets `error` to
// "<where>: field \"<field>\": <what>" (without the asset's name).
[[nodiscard]] std::unique_ptr<Tree> ReadTree(const nlohmann::json& variables, const nlohmann::json& root,
                                             std::string treeName, std::string& error);

}  // namespace behavior
