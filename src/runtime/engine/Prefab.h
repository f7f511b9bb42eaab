#pragma once
// A prefab: the data of one object tree (the format of ObjectTree.h) from
// which Object::Instantiate builds live copies. Prefabs are assets: the
// resources folder and asset bundles hand them out; a field of a component
// or data asset can name one by asset path or hold one inline.
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "runtime/engine/Object.h"

namespace engine {

struct TreeDocument;

class Prefab final : public Object {
public:
    class ConstructionKey {
        ConstructionKey() = default;
        friend class Prefab;
    };
    Prefab(ConstructionKey, std::shared_ptr<const TreeDocument> document);
    ~Prefab() override;

    // Parses prefab text. Broken JSON, or a top level that is not an object,
    // is logged naming the file and answers null.
    static std::shared_ptr<Prefab> FromJson(std::string_view text, std::string file);
    // A prefab of an object tree already parsed (copied).
    static std::shared_ptr<Prefab> FromTree(const nlohmann::json& tree, std::string file);

    [[nodiscard]] const nlohmann::json& tree() const;
    [[nodiscard]] const std::string& file() const;
    [[nodiscard]] const std::shared_ptr<const TreeDocument>& document() const { return document_; }

private:
    std::shared_ptr<const TreeDocument> document_;
};

}  // namespace engine
