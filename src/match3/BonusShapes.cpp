/*
 * Builds blank shape grids for authoring and connects the shape types to the component registry,
 * through which the data asset is read. Load registers the types first and then asks the resources
 * for the asset, passing a null result on to its caller after logging it.
 */
#include "match3/BonusShapes.h"

#include <optional>

#include "match3/Match3Resources.h"
#include "runtime/engine/ComponentRegistry.h"
#include "runtime/engine/Debug.h"

namespace Corvela {

// Adds a grid of 25 unfilled cells whose positions are still the default ones; Init is what stamps
// column and row on them.
void ItemCombineBehaviour::AddItem() {
    ItemTemplates shape;
    shape.items.resize(static_cast<std::size_t>(maxCols * maxRows));
    matrix.push_back(std::move(shape));
}

void ItemCombineBehaviour::RemoveItem() {
    if (!matrix.empty()) matrix.pop_back();
}

void ItemCombineBehaviour::Init() {
    // Shapes that already exist are left untouched, so calling this again does nothing.
    if (!matrix.empty()) return;
    engine::Debug::Log("init");
    AddItem();
    auto& cells = matrix.back().items;
    for (int col = 0; col < maxCols; ++col)
        for (int row = 0; row < maxRows; ++row)
            cells[static_cast<std::size_t>(GetPositionArray(col, row))] = GetItemTemplate(col, row, cells);
}

ItemTemplate ItemCombineBehaviour::GetItemTemplate(int col, int row, const std::vector<ItemTemplate>& cells) {
    const engine::Vector2 at(static_cast<float>(col), static_cast<float>(row));
    // Row-major index: column 3 of row 1 is cell 5 * 1 + 3 = 8.
    const auto index = static_cast<std::size_t>(GetPositionArray(col, row));
    if (index < cells.size()) {
        // A copy keeps the cell's fill and other values and only has its position replaced; an
        // index beyond the given cells yields an unfilled cell instead.
        ItemTemplate cell = cells[index];
        cell.position = at;
        return cell;
    }
    return ItemTemplate(at, false);
}

void BonusShapes::RegisterTypes() {
    using engine::ComponentRegistry;
    // BonusShapes is registered last, so finding it means the other three types are registered
    // too.
    if (ComponentRegistry::Find<BonusShapes>()) return;
    ComponentRegistry::Register<ItemTemplate>("Corvela.Scripts.System.Combiner.ItemTemplate")
        .Field("position", &ItemTemplate::position)
        .Field("item", &ItemTemplate::item)
        .Field("angleToNode", &ItemTemplate::angleToNode)
        .Field("distanceToNode", &ItemTemplate::distanceToNode);
    ComponentRegistry::Register<ItemTemplates>("Corvela.Scripts.System.Combiner.ItemTemplates").Field("items", &ItemTemplates::items);
    ComponentRegistry::Register<ItemCombineBehaviour>("Corvela.Scripts.System.Combiner.ItemCombineBehaviour")
        // The kind by name or number, read here: the reader of kinds belongs to the match-3 type registration.
        .Property<nlohmann::json>("itemType",
                                  [](ItemCombineBehaviour& b, nlohmann::json value) {
                                      std::optional<ItemsTypes> type;
                                      // A number is checked before the cast, so one that names no
                                      // kind never becomes an enum value.
                                      if (value.is_string()) type = ParseItemsType(value.get<std::string>());
                                      else if (value.is_number_integer() && IsValidItemsType(value.get<int>()))
                                          type = static_cast<ItemsTypes>(value.get<int>());
                                      // An unreadable kind is logged and the entry keeps the
                                      // itemType it had, NONE for a new one; its priority and
                                      // shapes are separate fields and are unaffected.
                                      if (type) b.itemType = *type;
                                      else
                                          engine::Debug::LogError("bonus shapes " + std::string(BonusShapes::kAssetPath) +
                                                                  ": itemType " + value.dump() + " is not a piece kind");
                                  })
        .Field("priority", &ItemCombineBehaviour::priority)
        .Field("matrix", &ItemCombineBehaviour::matrix);
    ComponentRegistry::Register<BonusShapes>("Corvela.BonusShapes").Field("behaviours", &BonusShapes::behaviours);
}

std::shared_ptr<BonusShapes> BonusShapes::Load() {
    RegisterTypes();
    auto shapes = Match3Resources::Load<BonusShapes>(kAssetPath);
    if (!shapes) engine::Debug::LogError(std::string("bonus shapes: the data asset ") + kAssetPath + " is missing or broken");
    return shapes;
}

}  // namespace Corvela
