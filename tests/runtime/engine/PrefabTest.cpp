/*
 * Builds live object trees from JSON prefab text and checks the values, references and log lines
 * that come out. The fixture first registers the test types, because the "$type" strings in the
 * JSON are looked up by registered name, then installs an asset resolver and parses one large
 * prefab that several tests instantiate. Tests that expect failure compare the captured log with
 * exact messages, so wording, order and the file name passed to the loader all matter. Later tests
 * use the same types as data assets, plain records and components added by name.
 */
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "runtime/engine/Behaviour.h"
#include "runtime/engine/ComponentRegistry.h"
#include "runtime/engine/GameObject.h"
#include "runtime/engine/Prefab.h"
#include "runtime/engine/ScriptableObject.h"
#include "support/EngineTest.h"

using namespace engine;

namespace {

// The values leave gaps, so the 4 in the prefab text matches Striped by its underlying number;
// taken as a position in the list it would name nothing.
enum class Kind { Plain = 0, Striped = 4, Bomb = 8 };

struct Settings {
    int level = 0;
    std::string label;
    std::vector<float> weights;
};

class Cell : public Behaviour {
public:
    // Starts at -1, which the prefab text never uses, so reading 0 for "Cell 0" proves that the
    // field was loaded.
    int index = -1;
};

class GameConfig : public ScriptableObject {
public:
    int lives = 0;
    // Not registered as a field, so JSON cannot set it; true means that Awake ran.
    bool awoken = false;

private:
    void Awake() override { awoken = true; }
};

// Gathers the value shapes the prefab reader is tested with: numbers, text, vectors, an enum,
// nested records, containers, and references to objects, components and assets.
class Board : public Behaviour {
public:
    int count = 0;
    float speed = 0;
    bool flag = false;
    std::string title;
    Vector2 offset;
    Vector3 origin;
    Quaternion turn;
    Color tint;
    Rect area;
    LayerMask mask;
    Kind kind = Kind::Plain;
    std::vector<int> ids;
    Settings settings;
    std::vector<Settings> more;
    std::map<std::string, int> table;
    std::optional<int> maybe;
    std::shared_ptr<GameObject> row;
    // A raw pointer: it does not keep the transform's object alive.
    Transform* anchor = nullptr;
    std::shared_ptr<Cell> firstCell;
    std::vector<std::shared_ptr<Cell>> cells;
    // Weak because the prefab points it at this very board; a shared_ptr would keep the board
    // alive through itself.
    std::weak_ptr<Board> self;
    std::shared_ptr<Prefab> itemTemplate;
    std::shared_ptr<GameConfig> config;

    // What Awake saw: fields and references are set before any object wakes.
    int cellsAtAwake = -1;
    bool rowAtAwake = false;

private:
    void Awake() override {
        // Recorded inside Awake, so 2 means both references were already resolved. A 0 would mean
        // Awake ran too early, and -1 that it did not run.
        cellsAtAwake = static_cast<int>(cells.size());
        rowAtAwake = row != nullptr;
    }
};

// The strings given here are the keys used in the JSON and in the expected error messages, so
// renaming one means changing those too.
void RegisterTypes() {
    ComponentRegistry::Register<Settings>("Test.Prefab.Settings")
        .Field("level", &Settings::level)
        .Field("label", &Settings::label)
        .Field("weights", &Settings::weights);
    ComponentRegistry::Register<Cell>("Test.Prefab.Cell").Field("index", &Cell::index);
    ComponentRegistry::Register<GameConfig>("Test.Prefab.GameConfig").Field("lives", &GameConfig::lives);
    ComponentRegistry::Register<Board>("Test.Prefab.Board")
        .Field("count", &Board::count)
        .Field("speed", &Board::speed)
        .Field("flag", &Board::flag)
        .Field("title", &Board::title)
        .Field("offset", &Board::offset)
        .Field("origin", &Board::origin)
        .Field("turn", &Board::turn)
        .Field("tint", &Board::tint)
        .Field("area", &Board::area)
        .Field("mask", &Board::mask)
        .Field("kind", &Board::kind)
        .Field("ids", &Board::ids)
        .Field("settings", &Board::settings)
        .Field("more", &Board::more)
        .Field("table", &Board::table)
        .Field("maybe", &Board::maybe)
        .Field("row", &Board::row)
        .Field("anchor", &Board::anchor)
        .Field("firstCell", &Board::firstCell)
        .Field("cells", &Board::cells)
        .Field("self", &Board::self)
        .Field("itemTemplate", &Board::itemTemplate)
        .Field("config", &Board::config);
}

// Reference paths start at the object that holds the component: "Row/Cell 1" goes down from Board,
// and "" is Board itself. The field's type then decides what is taken there: the object for "row",
// its transform for "anchor", its Cell for "firstCell". The inline "config" has no "$type", so its
// type comes from the field as well.
const char* kBoardPrefab = R"({
    "name": "Board", "position": [1, 2, 0], "scale": [2, 2, 1],
    "components": [{
        "$type": "Test.Prefab.Board",
        "count": 81, "speed": 2.5, "flag": true, "title": "Level 1",
        "offset": [0.5, -1], "origin": {"x": 1, "y": 2, "z": 3}, "turn": 90, "tint": "#FF800080",
        "area": [0, 0, 9, 9], "mask": ["Default", "UI"], "kind": 4, "ids": [3, 1, 2],
        "settings": {"level": 7, "label": "seven", "weights": [0.25, 0.75]},
        "more": [{"level": 1}, {"level": 2}], "table": {"a": 1, "b": 2}, "maybe": null,
        "row": "Row", "anchor": "Row/Cell 1", "firstCell": "Row/Cell 0", "cells": ["Row/Cell 0", "Row/Cell 1"],
        "self": "", "itemTemplate": {"$asset": "Prefabs/Item"}, "config": {"lives": 5}
    }],
    "children": [{
        "name": "Row",
        "children": [
            {"name": "Cell 0", "components": [{"$type": "Test.Prefab.Cell", "index": 0}]},
            {"name": "Cell 1", "active": false, "components": [{"$type": "Test.Prefab.Cell", "index": 1}]}
        ]
    }]
})";

class Prefabs : public testing_support::EngineTest {
protected:
    // The types, the item and the resolver are in place before the board text is parsed, so
    // whatever the text refers to can already be found.
    Prefabs() {
        RegisterTypes();
        item = Prefab::FromJson(R"({"name": "Item"})", "Prefabs/Item.json");
        // Answers by path alone and ignores the requested type. Null for other paths is what leads
        // to the "no asset" error in the test of bad references.
        ComponentRegistry::SetAssetResolver([this](std::string_view path, const std::type_info&) -> std::shared_ptr<Object> {
            return path == "Prefabs/Item" ? item : nullptr;
        });
        board = Prefab::FromJson(kBoardPrefab, "Prefabs/Board.json");
    }
    // The resolver captures this fixture, so it is removed before the members it reads are
    // destroyed.
    ~Prefabs() override { ComponentRegistry::SetAssetResolver(nullptr); }

    std::shared_ptr<Prefab> item;
    std::shared_ptr<Prefab> board;
};

}  // namespace

TEST_F(Prefabs, InstantiateBuildsTheTreeWithEveryKindOfField) {
    ASSERT_TRUE(board);
    EXPECT_EQ(board->name(), "Board");
    auto copy = Object::Instantiate(board);
    ASSERT_TRUE(copy);
    // A field that could not be read would be logged rather than stop the copy, so a quiet log is
    // part of the result.
    EXPECT_FALSE(log.HasErrorsOrExceptions());
    EXPECT_EQ(copy->name(), "Board(Clone)");
    EXPECT_EQ(copy->transform()->position(), Vector3(1, 2, 0));
    auto b = copy->GetComponent<Board>();
    ASSERT_TRUE(b);
    EXPECT_EQ(b->count, 81);
    EXPECT_FLOAT_EQ(b->speed, 2.5f);
    EXPECT_TRUE(b->flag);
    EXPECT_EQ(b->title, "Level 1");
    EXPECT_EQ(b->offset, Vector2(0.5f, -1));
    EXPECT_EQ(b->origin, Vector3(1, 2, 3));
    // A single number for a rotation is an angle in degrees about z. The tolerance is there
    // because the angle goes into a quaternion and back.
    EXPECT_NEAR(b->turn.eulerAngles().z, 90.0f, 1e-3f);
    // "#FF800080" is read in pairs as red, green, blue, alpha: FF is 255/255 = 1, 80 is 128/255,
    // 00 is 0, and the last 80 is the alpha.
    EXPECT_EQ(b->tint, Color(1, 128 / 255.0f, 0, 128 / 255.0f));
    EXPECT_EQ(b->area, Rect(0, 0, 9, 9));
    // Layer names become bits: "Default" is bit 0 and "UI" bit 5, so the mask is 1 + 32 = 33.
    EXPECT_EQ(b->mask.value, 1 | 1 << 5);
    EXPECT_EQ(b->kind, Kind::Striped);
    EXPECT_EQ(b->ids, (std::vector<int>{3, 1, 2}));
    EXPECT_EQ(b->settings.level, 7);
    EXPECT_EQ(b->settings.label, "seven");
    EXPECT_EQ(b->settings.weights, (std::vector<float>{0.25f, 0.75f}));
    // ASSERT rather than EXPECT, since the next line would index past the end of a shorter list.
    ASSERT_EQ(b->more.size(), 2u);
    EXPECT_EQ(b->more[1].level, 2);
    EXPECT_EQ(b->table, (std::map<std::string, int>{{"a", 1}, {"b", 2}}));
    EXPECT_FALSE(b->maybe.has_value());
    EXPECT_EQ(b->itemTemplate, item);
    ASSERT_TRUE(b->config);
    EXPECT_EQ(b->config->lives, 5);
    // An inline config gets its Awake just like one loaded from a data asset.
    EXPECT_TRUE(b->config->awoken);

    // References point into this copy, and were set before Awake.
    auto row = copy->transform()->Find("Row");
    ASSERT_TRUE(row);
    EXPECT_EQ(b->row.get(), row->owner());
    // Cell 1 is inactive, yet both the reference path and Find reach it.
    EXPECT_EQ(b->anchor, row->Find("Cell 1"));
    EXPECT_EQ(b->firstCell->index, 0);
    ASSERT_EQ(b->cells.size(), 2u);
    EXPECT_EQ(b->cells[1]->index, 1);
    EXPECT_EQ(b->self.lock(), b);
    EXPECT_EQ(b->cellsAtAwake, 2);
    EXPECT_TRUE(b->rowAtAwake);
    // The inactive child's component was built but did not wake.
    EXPECT_FALSE(b->cells[1]->isActiveAndEnabled());
    EXPECT_TRUE(b->cells[0]->isActiveAndEnabled());
}

TEST_F(Prefabs, EachCopyIsSeparateAndPlacedUnderItsParent) {
    auto parent = GameObject::Create("Parent");
    parent->transform()->SetPosition({10, 0, 0});
    auto first = Object::Instantiate(board, parent->transform());
    // The overload with a position replaces the prefab's own (1, 2, 0), while the overload with a
    // parent keeps it as a local offset: 10 + 1 = 11 on x.
    auto second = Object::Instantiate(board, Vector3(0, 5, 0), Quaternion::identity());
    EXPECT_EQ(first->transform()->parent(), parent->transform());
    EXPECT_EQ(first->transform()->position(), Vector3(11, 2, 0));  // local values of the data
    EXPECT_EQ(second->transform()->position(), Vector3(0, 5, 0));
    // Compares pointers, not contents: equal ones would mean that both boards refer to the same
    // cell.
    EXPECT_NE(first->GetComponent<Board>()->firstCell, second->GetComponent<Board>()->firstCell);
    // Cell 0 sits two levels down, under Row, so IsChildOf has to look beyond the direct parent.
    EXPECT_TRUE(first->GetComponent<Board>()->firstCell->transform()->IsChildOf(*first->transform()));
}

// Copying a live object goes back to the data it was built from, so runtime field changes are
// lost, while its name and current placement carry over. The suffix is added to the live name,
// hence "(Clone)(Clone)".
TEST_F(Prefabs, ALiveCopyIsRebuiltFromItsDataWithItsOwnPlacement) {
    auto original = Object::Instantiate(board);
    original->GetComponent<Board>()->count = 5;  // a runtime change: not in the data
    original->transform()->SetPosition({7, 7, 0});
    auto clone = Object::Instantiate(original);
    ASSERT_TRUE(clone);
    EXPECT_EQ(clone->name(), "Board(Clone)(Clone)");
    EXPECT_EQ(clone->transform()->position(), Vector3(7, 7, 0));
    auto b = clone->GetComponent<Board>();
    EXPECT_EQ(b->count, 81);
    EXPECT_EQ(b->firstCell->gameObject()->transform()->root(), clone->transform());

    // A part of a copy: references inside it go to the new part, others to the original's objects.
    auto cell = original->transform()->Find("Row/Cell 0")->owner();
    // The shared pointer comes from the object itself, so the cast one shares its ownership
    // instead of starting a second, separate count.
    auto cellCopy = Object::Instantiate(std::static_pointer_cast<GameObject>(cell->shared_from_this()));
    ASSERT_TRUE(cellCopy);
    EXPECT_EQ(cellCopy->GetComponent<Cell>()->index, 0);
    // Given a component, Instantiate answers the matching component of the copy. Its count is 81
    // again, not the 5 set on the original.
    auto boardPart = Object::Instantiate(original->GetComponent<Board>());
    ASSERT_TRUE(boardPart);
    EXPECT_EQ(boardPart->count, 81);

    auto madeInCode = GameObject::Create("Code");
    EXPECT_EQ(Object::Instantiate(madeInCode), nullptr);
    EXPECT_TRUE(log.Has(LogType::Error,
                        "Instantiate: \"Code\" was made in code, not built from scene or prefab data, so it cannot "
                        "be copied"));
}

TEST_F(Prefabs, BadReferencesAndValuesAreLoggedNamingFileTypeAndField) {
    // The entries fail in different ways: 300000000000 does not fit an int, whose largest value is
    // 2147483647, and "" does find an object, Board itself, but one without a Cell. The asset is
    // named by a bare string here, which is accepted just like the "$asset" form.
    auto broken = Prefab::FromJson(R"({
        "name": "Board",
        "components": [{"$type": "Test.Prefab.Board", "row": "Nope", "firstCell": "", "count": 2.5,
                        "ids": [1, "two"], "settings": {"level": 300000000000, "color": 1},
                        "itemTemplate": "Prefabs/Missing", "tint": "#12"}]
    })",
                                   "Prefabs/Broken.json");
    auto copy = Object::Instantiate(broken);
    // Bad fields are reported one by one and do not make the whole prefab fail.
    ASSERT_TRUE(copy);
    const std::string at = "Prefabs/Broken.json: Test.Prefab.Board.";
    const std::string on = " (object \"Board\")";
    // Value errors come first, in the alphabetical order of the JSON keys and not in the order of
    // the text. Errors for references into the tree follow, as those are resolved after the values
    // have been read.
    EXPECT_EQ(log.Errors(), (std::vector<std::string>{
                                at + "count: expected a whole number, got 2.5" + on,
                                at + "ids[1]: expected a whole number, got \"two\"" + on,
                                at + "itemTemplate: no asset \"Prefabs/Missing\" was found" + on,
                                at + "settings.color: unknown field" + on,
                                at + "settings.level: 300000000000 is out of range for this field" + on,
                                at + "tint: expected a colour ([r, g, b, a], {\"r\": ..} or \"#RRGGBB[AA]\"), got "
                                     "\"#12\"" + on,
                                at + "firstCell: the object at \"\" has no Test.Prefab.Cell component" + on,
                                at + "row: no object at path \"Nope\"" + on,
                            }));
}

TEST_F(Prefabs, BrokenPrefabTextAnswersNull) {
    // The text is nine characters long, so column 10 is the place where the input ran out. The
    // list below it is valid JSON, but of the wrong shape.
    EXPECT_EQ(Prefab::FromJson("{\"name\": ", "Prefabs/Cut.json"), nullptr);
    EXPECT_EQ(Prefab::FromJson("[1, 2]", "Prefabs/List.json"), nullptr);
    EXPECT_EQ(log.Errors(), (std::vector<std::string>{
                                "Prefabs/Cut.json: broken JSON at line 1, column 10: syntax error while parsing "
                                "value - unexpected end of input; expected '[', '{', or a literal",
                                "Prefabs/List.json: a prefab is one object tree (a JSON object)",
                            }));
}

TEST_F(Prefabs, DataAssetsOfScriptableObjectTypesAndPlainRecords) {
    // Answers a pointer to the base type, so the cast also proves that "$type" picked the right
    // class.
    auto config = ScriptableObject::FromJson(R"({"$type": "Test.Prefab.GameConfig", "lives": 3})",
                                             "Scriptable/GameConfig.json");
    auto typed = std::dynamic_pointer_cast<GameConfig>(config);
    ASSERT_TRUE(typed);
    EXPECT_EQ(typed->lives, 3);
    EXPECT_EQ(typed->name(), "GameConfig");
    EXPECT_TRUE(typed->awoken);

    DataAsset record = LoadDataAsset(R"({"$type": "Test.Prefab.Settings", "level": 4, "label": "four"})",
                                     "Scriptable/Settings.json");
    ASSERT_TRUE(record);
    EXPECT_EQ(record.typeName, "Test.Prefab.Settings");
    ASSERT_TRUE(record.As<Settings>());
    EXPECT_EQ(record.As<Settings>()->label, "four");
    // Asking for a type other than the one loaded gives null, not a reinterpreted record.
    EXPECT_EQ(record.As<GameConfig>(), nullptr);
    // The asset is a temporary, but it lives until the whole comparison is done, so reading
    // through it here is valid.
    EXPECT_EQ(LoadDataAsset(R"({"$type": "Test.Prefab.GameConfig", "lives": 1})", "a.json").As<GameConfig>()->lives,
              1);

    Settings direct;
    // No "$type" is needed, because the record passed in fixes the type.
    EXPECT_TRUE(ReadRecord(nlohmann::json::parse(R"({"level": 9})"), direct, "inline"));
    EXPECT_EQ(direct.level, 9);
    // Has to stand before the bad texts below, which log errors on purpose.
    EXPECT_FALSE(log.HasErrorsOrExceptions());

    EXPECT_EQ(ScriptableObject::FromJson(R"({"$type": "Test.Prefab.Nope"})", "x.json"), nullptr);
    EXPECT_EQ(ScriptableObject::FromJson(R"({"lives": 1})", "y.json"), nullptr);
    EXPECT_FALSE(LoadDataAsset("{", "z.json"));
    EXPECT_EQ(log.Errors(), (std::vector<std::string>{
                                "x.json: unknown data asset type \"Test.Prefab.Nope\"",
                                "y.json: the data asset has no \"$type\" naming its type",
                                "z.json: broken JSON at line 1, column 2: syntax error while parsing object key - "
                                "unexpected end of input; expected string literal",
                            }));
}

TEST_F(Prefabs, ComponentsByRegisteredNameAndRegistryRules) {
    auto go = GameObject::Create("Holder");
    EXPECT_TRUE(std::dynamic_pointer_cast<Cell>(go->AddComponent("Test.Prefab.Cell")));
    EXPECT_EQ(go->AddComponent("Test.Prefab.Missing"), nullptr);
    EXPECT_TRUE(log.Has(LogType::Error, "AddComponent on \"Holder\": no component type \"Test.Prefab.Missing\" is registered"));
    EXPECT_EQ(ComponentRegistry::TypeNameOf(typeid(Board)), "Test.Prefab.Board");
    EXPECT_EQ(go->GetComponent<Cell>()->ToString(), "Holder (Test.Prefab.Cell)");
    // Both calls try to give a registered type a second name; the next one also picks a name that
    // belongs to Board.
    EXPECT_THROW(ComponentRegistry::Register<Board>("Test.Prefab.OtherName"), std::logic_error);
    EXPECT_THROW(ComponentRegistry::Register<Cell>("Test.Prefab.Board"), std::logic_error);
}

namespace {
class BaseCell : public Behaviour {
public:
    int row = 0;
};
class DerivedCell : public BaseCell {
public:
    int column = 0;
};
}  // namespace

// DerivedCell registers just its own column. Without Base<BaseCell>() the key "row" would be an
// unknown field and be logged as an error.
TEST_F(Prefabs, DerivedTypesInheritTheFieldsOfTheirBase) {
    ComponentRegistry::Register<BaseCell>("Test.Prefab.BaseCell").Field("row", &BaseCell::row);
    ComponentRegistry::Register<DerivedCell>("Test.Prefab.DerivedCell")
        .Base<BaseCell>()
        .Field("column", &DerivedCell::column);
    auto prefab = Prefab::FromJson(R"({"components": [{"$type": "Test.Prefab.DerivedCell", "row": 2, "column": 3}]})",
                                   "cell.json");
    auto cell = Object::Instantiate(prefab)->GetComponent<DerivedCell>();
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->row, 2);
    EXPECT_EQ(cell->column, 3);
    EXPECT_FALSE(log.HasErrorsOrExceptions());
}
