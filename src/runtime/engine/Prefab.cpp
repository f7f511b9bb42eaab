/*
 * Builds a prefab from JSON text or a ready tree; the text path parses first and then joins the
 * tree path, which copies the tree into a document that is constant from then on and shared by
 * pointer.
 */
#include "runtime/engine/Prefab.h"

#include <filesystem>

#include <fmt/format.h>

#include "runtime/engine/Debug.h"
#include "runtime/engine/ObjectTree.h"

namespace engine {

// The document must not be null. A "name" entry counts only when it is text; otherwise the file
// name without folder and extension serves, so "ui/Door.json" gives "Door".
Prefab::Prefab(ConstructionKey, std::shared_ptr<const TreeDocument> document) : document_(std::move(document)) {
    auto name = document_->root.find("name");
    SetName(name != document_->root.end() && name->is_string()
                ? name->get<std::string>()
                : std::filesystem::path(document_->file).stem().string());
}

Prefab::~Prefab() = default;

std::shared_ptr<Prefab> Prefab::FromJson(std::string_view text, std::string file) {
    auto parsed = ObjectTree::Parse(text, file);
    if (!parsed) return nullptr;
    return FromTree(*parsed, std::move(file));
}

std::shared_ptr<Prefab> Prefab::FromTree(const nlohmann::json& tree, std::string file) {
    if (!tree.is_object()) {
        Debug::LogError(fmt::format("{}: a prefab is one object tree (a JSON object)", file));
        return nullptr;
    }
    auto document = std::make_shared<TreeDocument>();
    // The copy makes the prefab independent of the caller's tree.
    document->root = tree;
    document->file = std::move(file);
    document->scene = false;
    return std::make_shared<Prefab>(ConstructionKey{}, std::move(document));
}

const nlohmann::json& Prefab::tree() const { return document_->root; }

const std::string& Prefab::file() const { return document_->file; }

}  // namespace engine
