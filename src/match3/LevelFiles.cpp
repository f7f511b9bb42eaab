/*
 * Turns the JSON text of level and goal files into record objects, or into one error text that
 * names the place where reading stopped. Each public reader hands its text to ReadFile, which
 * parses it and runs a body that checks "$type" and then reads the fields through Record and the
 * small Read helpers. A path string such as "levelData.fields[0].maxRows" grows as the readers
 * nest, and Fail puts it in front of its message. The first bad value throws FileError, which
 * ReadFile catches and turns into the result's error. Level records also go through
 * ValidateLevelRecord, which checks rules that span several fields.
 */
#include "match3/LevelFiles.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <string_view>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace Corvela {
namespace {

using nlohmann::json;

// Carries a finished message from any depth of the readers up to ReadFile. It has no
// std::exception base, so a handler for std::exception would not catch it.
struct FileError {
    std::string message;
};

// Joins path and message with a space, as in "levelData.limit is true, expected a whole number".
// Being noreturn, it lets readers end in a Fail call without a return statement after it.
[[noreturn]] void Fail(const std::string& where, const std::string& message) {
    throw FileError{where.empty() ? message : where + " " + message};
}

// Gives the wording for a rejected value inside an error. Objects and lists are only named, which
// keeps the message to one short line; numbers, booleans and null appear as their JSON text.
std::string Describe(const json& value) {
    if (value.is_string()) return "\"" + value.get<std::string>() + "\"";
    if (value.is_object()) return "an object";
    if (value.is_array()) return "a list";
    return value.dump();
}

// Accepts a number by its value and not by its spelling, so 5 and 5.0 both give 5 while 5.5 is
// refused.
int ReadInt(const json& value, const std::string& where) {
    if (!value.is_number()) Fail(where, "is " + Describe(value) + ", expected a whole number");
    const double number = value.get<double>();
    // The range test has to come before the cast, because converting a double outside the int
    // range is undefined behaviour. Both limits are exact in a double, so -2147483648 and
    // 2147483647 themselves pass.
    if (std::floor(number) != number || number < -2147483648.0 || number > 2147483647.0)
        Fail(where, "is " + Describe(value) + ", expected a whole number");
    return static_cast<int>(number);
}

float ReadFloat(const json& value, const std::string& where) {
    if (!value.is_number()) Fail(where, "is " + Describe(value) + ", expected a number");
    const double number = value.get<double>();
    if (!std::isfinite(number)) Fail(where, "is " + Describe(value) + ", expected a number");
    return static_cast<float>(number);
}

bool ReadBool(const json& value, const std::string& where) {
    if (!value.is_boolean()) Fail(where, "is " + Describe(value) + ", expected true or false");
    return value.get<bool>();
}

std::string ReadString(const json& value, const std::string& where) {
    // Record::On already skips a null field, so this matters for list elements: a null entry in a
    // list of texts becomes an empty string and the entries after it keep their index.
    if (value.is_null()) return {};
    if (!value.is_string()) Fail(where, "is " + Describe(value) + ", expected a text");
    return value.get<std::string>();
}

// Reads a vector as [x, y] or {"x": .., "y": ..}.
template <typename N, typename F>
std::pair<N, N> ReadPair(const json& value, const std::string& where, F read) {
    // Exactly two entries are needed, so [1, 2, 3] falls through to the error at the end. The
    // element path is passed on, so a bad second number is reported at "position[1]".
    if (value.is_array() && value.size() == 2) return {read(value[0], where + "[0]"), read(value[1], where + "[1]")};
    // With the size fixed at two, finding both x and y also rules out any extra key. The contains
    // checks must come first, since operator[] on a const json needs the key to exist.
    if (value.is_object() && value.size() == 2 && value.contains("x") && value.contains("y"))
        return {read(value["x"], where + ".x"), read(value["y"], where + ".y")};
    Fail(where, "is " + Describe(value) + ", expected [x, y]");
}

Vector2Int ReadVector2Int(const json& value, const std::string& where) {
    auto [x, y] = ReadPair<int>(value, where, ReadInt);
    return {x, y};
}

engine::Vector2 ReadVector2(const json& value, const std::string& where) {
    auto [x, y] = ReadPair<float>(value, where, ReadFloat);
    return {x, y};
}

engine::Rect ReadRect(const json& value, const std::string& where) {
    if (value.is_array() && value.size() == 4)
        return {ReadFloat(value[0], where + "[0]"), ReadFloat(value[1], where + "[1]"), ReadFloat(value[2], where + "[2]"),
                ReadFloat(value[3], where + "[3]")};
    if (value.is_object()) {
        // The object form may leave out fields, which then keep the defaults of Rect, whereas the
        // list form needs all four numbers. Unknown keys fail here directly because Record is not
        // used, and a null member fails in ReadFloat instead of counting as absent.
        engine::Rect r;
        for (auto it = value.begin(); it != value.end(); ++it) {
            const std::string at = where + "." + it.key();
            if (it.key() == "x") r.x = ReadFloat(*it, at);
            else if (it.key() == "y") r.y = ReadFloat(*it, at);
            else if (it.key() == "width") r.width = ReadFloat(*it, at);
            else if (it.key() == "height") r.height = ReadFloat(*it, at);
            else Fail(at, "is not a field of a rectangle");
        }
        return r;
    }
    Fail(where, "is " + Describe(value) + ", expected [x, y, width, height]");
}

// Takes a kind by name or by number. The number must be a JSON integer, so 3.0 is refused here
// although ReadInt would take it, and it must pass IsValidSquareType before the cast to the enum.
SquareTypes ReadSquareType(const json& value, const std::string& where) {
    std::optional<SquareTypes> type;
    if (value.is_string()) type = ParseSquareType(value.get<std::string>());
    else if (value.is_number_integer() && IsValidSquareType(value.get<int>())) type = static_cast<SquareTypes>(value.get<int>());
    if (!type) Fail(where, "is " + Describe(value) + ", which is no square kind");
    return *type;
}

// Works like ReadSquareType: text goes through ParseItemsType, an integer through
// IsValidItemsType, and a type still empty afterwards is the error for both ways.
ItemsTypes ReadItemsType(const json& value, const std::string& where) {
    std::optional<ItemsTypes> type;
    if (value.is_string()) type = ParseItemsType(value.get<std::string>());
    else if (value.is_number_integer() && IsValidItemsType(value.get<int>())) type = static_cast<ItemsTypes>(value.get<int>());
    if (!type) Fail(where, "is " + Describe(value) + ", which is no piece kind");
    return *type;
}

// Takes an enum value by name or by its position in names. The position is cast straight to E, so
// the list must follow the enum's numeric values from 0 without gaps; with {"MOVES", "TIME"}, both
// "TIME" and 1 give the value 1. Names must match exactly, including case.
template <typename E>
E ReadNamedEnum(const json& value, const std::string& where, std::initializer_list<const char*> names, const char* what) {
    int index = 0;
    for (const char* n : names) {
        if ((value.is_string() && value.get<std::string>() == n) ||
            (value.is_number_integer() && value.get<int>() == index))
            return static_cast<E>(index);
        ++index;
    }
    Fail(where, fmt::format("is {}, which is no {}", Describe(value), what));
}

// Walks the keys of one record object: every key must be known.
class Record {
public:
    // Keeps a reference to the JSON value, so that value must outlive the Record. The path is
    // taken by value and moved in, which is why the check uses where_ and not the emptied
    // parameter.
    Record(const json& value, std::string where) : value_(value), where_(std::move(where)) {
        if (!value.is_object()) Fail(where_, "is " + Describe(value) + ", expected an object");
    }
    // Runs read on the key's value at once, so fields are read in the order of the On calls and
    // not in the order of the file. ReadField depends on this to know the grid size before it
    // reads the squares.
    template <typename F>
    void On(const char* key, F read) {
        // The key is noted before the lookup can return early; otherwise a known key holding null
        // would later be refused by Done as unknown.
        known_.push_back(key);
        auto it = value_.find(key);
        // Null counts as absent, so the target field keeps the default it had before the call. A
        // caller that needs the field must test for it separately.
        if (it == value_.end() || it->is_null()) return;
        read(*it, At(key));
    }
    // Uses the same test as On, so it is true exactly when On would run its reader for that key.
    [[nodiscard]] bool Has(const char* key) const {
        auto it = value_.find(key);
        return it != value_.end() && !it->is_null();
    }
    // At the root the path is empty, and the key stands alone instead of starting with a dot.
    [[nodiscard]] std::string At(const char* key) const { return where_.empty() ? key : where_ + "." + key; }
    // Must be called after the last On, since a key not yet asked for counts as unknown. This is
    // what makes a misspelt field name an error instead of a silently kept default.
    void Done() {
        for (auto it = value_.begin(); it != value_.end(); ++it) {
            // "$type" is let through in any record, nested ones included; its value is compared in
            // CheckType, which looks at the root.
            if (it.key() == "$type" || std::find(known_.begin(), known_.end(), it.key()) != known_.end()) continue;
            Fail(At(it.key().c_str()), "is not a field of this record");
        }
    }

private:
    const json& value_;
    std::string where_;
    // The keys asked for (literals; a record has a handful, so a list beats a set).
    std::vector<std::string_view> known_;
};

// Reads the elements in order and gives each one its index in the path, such as "fields[2]". An
// empty list is accepted and gives an empty vector, so a minimum length has to be checked by the
// caller.
template <typename T, typename F>
std::vector<T> ReadList(const json& value, const std::string& where, F read) {
    if (!value.is_array()) Fail(where, "is " + Describe(value) + ", expected a list");
    std::vector<T> out;
    out.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) out.push_back(read(value[i], fmt::format("{}[{}]", where, i)));
    return out;
}

SquareTypeLayer ReadLayer(const json& value, const std::string& where) {
    SquareTypeLayer layer;
    Record r(value, where);
    r.On("squareType", [&](const json& v, const std::string& at) { layer.squareType = ReadSquareType(v, at); });
    r.On("anotherSquare", [&](const json& v, const std::string& at) { layer.anotherSquare = ReadBool(v, at); });
    r.On("originalPos", [&](const json& v, const std::string& at) { layer.originalPos = ReadVector2Int(v, at); });
    r.On("rotate", [&](const json& v, const std::string& at) { layer.rotate = ReadBool(v, at); });
    r.On("size", [&](const json& v, const std::string& at) { layer.size = ReadVector2Int(v, at); });
    r.Done();
    return layer;
}

// The item is filled through a pointer to non-const and becomes const on return, so holders of the
// result cannot change it through that pointer.
std::shared_ptr<const ItemForEditor> ReadEditorItem(const json& value, const std::string& where) {
    auto item = std::make_shared<ItemForEditor>();
    Record r(value, where);
    r.On("Color", [&](const json& v, const std::string& at) { item->Color = ReadInt(v, at); });
    r.On("ItemType", [&](const json& v, const std::string& at) { item->ItemType = ReadItemsType(v, at); });
    r.On("Texture", [&](const json& v, const std::string& at) { item->Texture = ReadString(v, at); });
    r.On("Item", [&](const json& v, const std::string& at) { item->Item = ReadString(v, at); });
    r.On("EnableMarmaladeTargets", [&](const json& v, const std::string& at) { item->EnableMarmaladeTargets = ReadBool(v, at); });
    r.On("TargetMarmaladePositions", [&](const json& v, const std::string& at) {
        // ReadVector2Int fits the reader signature of ReadList and is passed directly; a bad entry
        // is reported as "TargetMarmaladePositions[i]" below the item's own path.
        item->TargetMarmaladePositions = ReadList<Vector2Int>(v, at, ReadVector2Int);
    });
    r.On("order", [&](const json& v, const std::string& at) { item->order = ReadInt(v, at); });
    r.Done();
    return item;
}

// Squares are stored row by row, so the place in the list already fixes the position. The caller
// passes that place in, and the file may repeat it but not contradict it.
SquareBlocks ReadSquare(const json& value, const std::string& where, Vector2Int expectedPosition) {
    SquareBlocks square;
    // Set before reading, so a square without a "position" key still gets its place.
    square.position = expectedPosition;
    Record r(value, where);
    r.On("blocks", [&](const json& v, const std::string& at) { square.blocks = ReadList<SquareTypeLayer>(v, at, ReadLayer); });
    r.On("block", [&](const json& v, const std::string& at) { square.block = ReadSquareType(v, at); });
    r.On("blockLayer", [&](const json& v, const std::string& at) { square.blockLayer = ReadInt(v, at); });
    r.On("obstacle", [&](const json& v, const std::string& at) { square.obstacle = ReadSquareType(v, at); });
    r.On("obstacleLayer", [&](const json& v, const std::string& at) { square.obstacleLayer = ReadInt(v, at); });
    r.On("position", [&](const json& v, const std::string& at) {
        square.position = ReadVector2Int(v, at);
        // Catches lists that were reordered or written for another width. With 9 columns entry 11
        // belongs at (2, 1), so a stored (1, 2) there is refused.
        if (square.position != expectedPosition)
            Fail(at, fmt::format("is ({}, {}), expected ({}, {}) for this place in the list", square.position.x,
                                 square.position.y, expectedPosition.x, expectedPosition.y));
    });
    r.On("direction", [&](const json& v, const std::string& at) { square.direction = ReadVector2(v, at); });
    r.On("enterSquare", [&](const json& v, const std::string& at) { square.enterSquare = ReadBool(v, at); });
    r.On("isEnterTeleport", [&](const json& v, const std::string& at) { square.isEnterTeleport = ReadBool(v, at); });
    r.On("teleportCoordinatesLinked", [&](const json& v, const std::string& at) { square.teleportCoordinatesLinked = ReadVector2Int(v, at); });
    r.On("teleportCoordinatesLinkedBack",
         [&](const json& v, const std::string& at) { square.teleportCoordinatesLinkedBack = ReadVector2Int(v, at); });
    r.On("guiRect", [&](const json& v, const std::string& at) { square.guiRect = ReadRect(v, at); });
    r.On("item", [&](const json& v, const std::string& at) { square.item = ReadEditorItem(v, at); });
    r.Done();
    return square;
}

// Reads in two stages: the sizes first, then the squares, whose expected count and positions are
// worked out from maxRows and maxCols.
std::shared_ptr<FieldData> ReadField(const json& value, const std::string& where) {
    auto field = std::make_shared<FieldData>();
    Record r(value, where);
    r.On("subLevel", [&](const json& v, const std::string& at) { field->subLevel = ReadInt(v, at); });
    r.On("maxRows", [&](const json& v, const std::string& at) { field->maxRows = ReadInt(v, at); });
    r.On("maxCols", [&](const json& v, const std::string& at) { field->maxCols = ReadInt(v, at); });
    r.On("noRegenLevel", [&](const json& v, const std::string& at) { field->noRegenLevel = ReadBool(v, at); });
    r.On("row", [&](const json& v, const std::string& at) { field->row = ReadInt(v, at); });
    r.On("bombTimer", [&](const json& v, const std::string& at) { field->bombTimer = ReadInt(v, at); });
    r.On("layers", [&](const json& v, const std::string& at) { field->layers = ReadInt(v, at); });
    // The grid size decides which squares are in use, so it is checked before the squares.
    for (auto [key, n] : {std::pair{"maxRows", field->maxRows}, std::pair{"maxCols", field->maxCols}}) {
        // Without this test a missing size would leave the FieldData default in place, and the
        // squares would be laid out on a grid the file never stated.
        if (!r.Has(key)) Fail(r.At(key), "is missing");
        if (n < 1 || n > 13) Fail(r.At(key), fmt::format("is {}, expected 1 to 13", n));
    }
    // At most 13 * 13 = 169 after the checks above, so the product cannot overflow.
    const int used = field->maxRows * field->maxCols;
    bool haveSquares = false;
    r.On("levelSquares", [&](const json& v, const std::string& at) {
        if (!v.is_array()) Fail(at, "is " + Describe(v) + ", expected a list");
        const int count = static_cast<int>(v.size());
        // Two lengths are accepted: just the squares in use, 81 for a 9 x 9 field, or the full
        // slot array of kSquareSlots entries.
        if (count != used && count != FieldData::kSquareSlots)
            Fail(at, fmt::format("has {} entries, expected {}", count, used));
        // The vector gets at least kSquareSlots entries even when the file lists fewer; those past
        // count stay default squares. Code that walks the board must therefore stop at maxRows *
        // maxCols and not at the vector's size.
        field->levelSquares.assign(static_cast<std::size_t>(std::max(count, FieldData::kSquareSlots)), SquareBlocks());
        for (int i = 0; i < count; ++i) {
            // Only the squares in use carry a grid place; the rest of a full slot array is padding.
            const Vector2Int place = i < used ? Vector2Int{i % field->maxCols, i / field->maxCols} : Vector2Int{};
            // Padding entries are read with the same strictness as the others, so an unknown key
            // or a bad value there also fails the file.
            field->levelSquares[static_cast<std::size_t>(i)] = ReadSquare(v[static_cast<std::size_t>(i)], fmt::format("{}[{}]", at, i), place);
        }
        haveSquares = true;
    });
    // On skips both a missing and a null list without a word, so the flag set by the reader is
    // what reveals either case.
    if (!haveSquares) Fail(r.At("levelSquares"), "is missing");
    r.Done();
    return field;
}

SubTargetContainer ReadSubTarget(const json& value, const std::string& where) {
    SubTargetContainer sub;
    Record r(value, where);
    r.On("targetPrefab", [&](const json& v, const std::string& at) { sub.targetPrefab = ReadString(v, at); });
    r.On("count", [&](const json& v, const std::string& at) { sub.count = ReadInt(v, at); });
    r.On("Savecount", [&](const json& v, const std::string& at) { sub.Savecount = ReadInt(v, at); });
    r.On("preCount", [&](const json& v, const std::string& at) { sub.preCount = ReadInt(v, at); });
    r.On("extraObject", [&](const json& v, const std::string& at) { sub.extraObject = ReadString(v, at); });
    // A null entry stays in the list as an empty text, because ReadString accepts null.
    r.On("extraObjects", [&](const json& v, const std::string& at) { sub.extraObjects = ReadList<std::string>(v, at, ReadString); });
    r.On("color", [&](const json& v, const std::string& at) { sub.color = ReadInt(v, at); });
    r.On("collectingAction", [&](const json& v, const std::string& at) {
        // ReadTargetContainer uses the same four names for CollectingTypes. Both lists are matched
        // by position, so a change to the enum has to be made in both places.
        sub.collectingAction = ReadNamedEnum<CollectingTypes>(v, at, {"Destroy", "ReachBottom", "Spread", "Clear"}, "collecting kind");
    });
    r.Done();
    return sub;
}

LocalizationIndex ReadLocalizationIndex(const json& value, const std::string& where) {
    LocalizationIndex index;
    Record r(value, where);
    r.On("text", [&](const json& v, const std::string& at) { index.text = ReadString(v, at); });
    r.On("index", [&](const json& v, const std::string& at) { index.index = ReadInt(v, at); });
    r.Done();
    return index;
}

// With nameOnly set, just "name" is asked for, so Done refuses the other fields of a full record
// instead of ignoring them.
std::shared_ptr<TargetContainer> ReadTargetContainer(const json& value, const std::string& where, bool nameOnly) {
    auto kind = std::make_shared<TargetContainer>();
    Record r(value, where);
    r.On("name", [&](const json& v, const std::string& at) { kind->name = ReadString(v, at); });
    // One test covers a missing key, a null and an empty text, since all three leave the name
    // empty.
    if (kind->name.empty()) Fail(r.At("name"), "is missing");
    if (!nameOnly) {
        r.On("localization", [&](const json& v, const std::string& at) {
            // A nested object gets its own Record and its own Done, so unknown keys are found at
            // this level too and reported with the longer path.
            Record l(v, at);
            l.On("description", [&](const json& d, const std::string& a) { kind->localization.description = ReadLocalizationIndex(d, a); });
            l.On("failed", [&](const json& d, const std::string& a) { kind->localization.failed = ReadLocalizationIndex(d, a); });
            l.Done();
        });
        r.On("collectAction", [&](const json& v, const std::string& at) {
            kind->collectAction = ReadNamedEnum<CollectingTypes>(v, at, {"Destroy", "ReachBottom", "Spread", "Clear"}, "collecting kind");
        });
        r.On("setCount", [&](const json& v, const std::string& at) {
            kind->setCount = ReadNamedEnum<SetCount>(v, at, {"Manually", "FromLevel"}, "count source");
        });
        r.On("CanSwithSublevel", [&](const json& v, const std::string& at) { kind->CanSwithSublevel = ReadBool(v, at); });
        r.On("defaultSprites", [&](const json& v, const std::string& at) {
            // A list of lists: the inner lambda receives the path of the outer entry, so a bad
            // text shows up as "defaultSprites[1][0]".
            kind->defaultSprites = ReadList<std::vector<std::string>>(v, at, [](const json& l, const std::string& a) {
                return ReadList<std::string>(l, a, ReadString);
            });
        });
        r.On("prefabs", [&](const json& v, const std::string& at) { kind->prefabs = ReadList<std::string>(v, at, ReadString); });
    }
    r.Done();
    return kind;
}

// Reads one whole level and then validates it, so a caller that gets a pointer back has a record
// that passed both steps. Absent fields keep what the LevelData constructor set.
std::shared_ptr<LevelData> ReadLevelRecordObject(const json& value, const std::string& where) {
    auto level = std::make_shared<LevelData>(false, 0);
    // Cleared so that a record without "Name" ends up with an empty name and not with whatever the
    // constructor put there.
    level->Name.clear();
    Record r(value, where);
    r.On("Name", [&](const json& v, const std::string& at) { level->Name = ReadString(v, at); });
    r.On("levelNum", [&](const json& v, const std::string& at) { level->levelNum = ReadInt(v, at); });
    r.On("fields", [&](const json& v, const std::string& at) { level->fields = ReadList<std::shared_ptr<FieldData>>(v, at, ReadField); });
    r.On("target", [&](const json& v, const std::string& at) { level->target = ReadTargetContainer(v, at, false); });
    r.On("targetIndex", [&](const json& v, const std::string& at) { level->targetIndex = ReadInt(v, at); });
    r.On("limitType", [&](const json& v, const std::string& at) {
        level->limitType = ReadNamedEnum<LIMIT>(v, at, {"MOVES", "TIME"}, "limit kind");
    });
    r.On("ingrCountTarget", [&](const json& v, const std::string& at) { level->ingrCountTarget = ReadList<int>(v, at, ReadInt); });
    r.On("limit", [&](const json& v, const std::string& at) { level->limit = ReadInt(v, at); });
    r.On("colorLimit", [&](const json& v, const std::string& at) { level->colorLimit = ReadInt(v, at); });
    r.On("difficulty", [&](const json& v, const std::string& at) { level->difficulty = ReadInt(v, at); });
    r.On("star1", [&](const json& v, const std::string& at) { level->star1 = ReadInt(v, at); });
    r.On("star2", [&](const json& v, const std::string& at) { level->star2 = ReadInt(v, at); });
    r.On("star3", [&](const json& v, const std::string& at) { level->star3 = ReadInt(v, at); });
    r.On("enableMarmalade", [&](const json& v, const std::string& at) { level->enableMarmalade = ReadBool(v, at); });
    r.On("selectedTutorial", [&](const json& v, const std::string& at) { level->selectedTutorial = ReadInt(v, at); });
    r.On("currentSublevelIndex", [&](const json& v, const std::string& at) { level->currentSublevelIndex = ReadInt(v, at); });
    r.On("subTargetsContainers", [&](const json& v, const std::string& at) {
        level->subTargetsContainers = ReadList<SubTargetContainer>(v, at, ReadSubTarget);
    });
    r.Done();
    // Runs last because its checks compare fields with one another, such as an item's Color with
    // colorLimit, which is read after the fields.
    const std::string problem = ValidateLevelRecord(*level, where);
    // Thrown directly and not through Fail, because the text already starts with the path and Fail
    // would put it in front a second time.
    if (!problem.empty()) throw FileError{problem};
    return level;
}

json Parse(std::string_view text) {
    // The last argument switches parse exceptions off, so bad syntax comes back as a discarded
    // value. That matters because ReadFile catches FileError and not the library's own exceptions.
    json root = json::parse(text, nullptr, false);
    if (root.is_discarded()) throw FileError{"is not valid JSON"};
    if (!root.is_object()) throw FileError{"is " + Describe(root) + ", expected an object"};
    return root;
}

// The tag is optional, but when present it must be a text equal to expected. A null tag is not
// treated as absent here and fails.
void CheckType(const json& root, const char* expected) {
    auto it = root.find("$type");
    if (it == root.end()) return;  // the resource name already says what the file holds
    if (!it->is_string() || it->get<std::string>() != expected)
        Fail("$type", fmt::format("is {}, expected \"{}\"", Describe(*it), expected));
}

// The one place where a FileError becomes a returned error, for example "level file a.json:
// levelData.limit is -1, expected 0 or more". On failure value is reset, so the caller gets either
// a record or an error text.
template <typename T, typename F>
FileRead<T> ReadFile(std::string_view text, const std::string& file, const char* kindOfFile, F body) {
    FileRead<T> result;
    try {
        // The parsed tree is a temporary that lives until body returns. Body must therefore copy
        // what it needs and not return anything that refers to the JSON.
        result.value = body(Parse(text));
    } catch (const FileError& e) {
        result.value.reset();
        result.error = fmt::format("{} file {}: {}", kindOfFile, file, e.message);
    }
    return result;
}

// x is compared with the columns and y with the rows; swapping them would go unnoticed on square
// fields and fail on the others.
bool Inside(Vector2Int p, const FieldData& f) { return p.x >= 0 && p.y >= 0 && p.x < f.maxCols && p.y < f.maxRows; }

// Compares exactly and without tolerance, so (0, 0.5) and (1, 1) are both refused. The fall path
// check relies on this when it casts the direction to int.
bool IsUnitAxisOrZero(engine::Vector2 d) {
    const engine::Vector2 allowed[] = {{0, 0}, {0, -1}, {0, 1}, {-1, 0}, {1, 0}};
    for (auto a : allowed)
        if (d.x == a.x && d.y == a.y) return true;
    return false;
}

// A square that the board leaves out: its last layer is NONE or a rim.
bool IsHole(const SquareBlocks& s) {
    // When the stack has entries, its last one decides and block is ignored; block counts only for
    // an empty stack.
    if (!s.blocks.empty()) {
        const SquareTypes top = s.blocks.back().squareType;
        return top == SquareTypes::NONE || IsRim(top);
    }
    return s.block == SquareTypes::NONE || IsRim(s.block);
}

}  // namespace

// Returns the first problem found, or an empty text when there is none. It has external linkage
// and may get a level that did not come through ReadField, so it checks sizes and kinds again. The
// pointers in fields must not be null, because they are dereferenced without a test.
std::string ValidateLevelRecord(const LevelData& level, const std::string& where) {
    auto at = [&](const std::string& field) { return where.empty() ? field : where + "." + field; };
    if (level.colorLimit < 2 || level.colorLimit > LevelData::kMaxColorLimit)
        return fmt::format("{} is {}, expected 2 to {}", at("colorLimit"), level.colorLimit, LevelData::kMaxColorLimit);
    if (level.limit < 0) return fmt::format("{} is {}, expected 0 or more", at("limit"), level.limit);
    if (level.fields.empty()) return at("fields") + " is empty, expected at least one field";
    if (!level.target || level.target->name.empty()) return at("target.name") + " is missing";
    for (std::size_t fi = 0; fi < level.fields.size(); ++fi) {
        const FieldData& f = *level.fields[fi];
        const std::string fw = at(fmt::format("fields[{}]", fi));
        if (f.maxRows < 1 || f.maxRows > 13) return fmt::format("{}.maxRows is {}, expected 1 to 13", fw, f.maxRows);
        if (f.maxCols < 1 || f.maxCols > 13) return fmt::format("{}.maxCols is {}, expected 1 to 13", fw, f.maxCols);
        const int used = f.maxRows * f.maxCols;
        // The loops below index up to used - 1, so a shorter vector has to be refused first. A
        // longer one is fine, and its extra entries are not looked at.
        if (static_cast<int>(f.levelSquares.size()) < used)
            return fmt::format("{}.levelSquares has {} entries, expected {}", fw, f.levelSquares.size(), used);
        for (int i = 0; i < used; ++i) {
            const SquareBlocks& s = f.levelSquares[static_cast<std::size_t>(i)];
            const std::string sw = fmt::format("{}.levelSquares[{}]", fw, i);
            for (std::size_t li = 0; li < s.blocks.size(); ++li)
                if (!IsValidSquareType(static_cast<int>(s.blocks[li].squareType)))
                    return fmt::format("{}.blocks[{}].squareType is {}, which is no square kind", sw, li,
                                       static_cast<int>(s.blocks[li].squareType));
            if (!IsValidSquareType(static_cast<int>(s.block)))
                return fmt::format("{}.block is {}, which is no square kind", sw, static_cast<int>(s.block));
            if (!IsValidSquareType(static_cast<int>(s.obstacle)))
                return fmt::format("{}.obstacle is {}, which is no square kind", sw, static_cast<int>(s.obstacle));
            if (!IsUnitAxisOrZero(s.direction))
                return fmt::format("{}.direction is ({}, {}), expected (0, -1), (0, 1), (-1, 0), (1, 0) or (0, 0)", sw,
                                   s.direction.x, s.direction.y);
            // Turns the row-by-row index back into column and row: with 9 columns, 20 gives (2,
            // 2).
            const Vector2Int here{i % f.maxCols, i / f.maxCols};
            for (auto [name, link] : {std::pair{"teleportCoordinatesLinked", s.teleportCoordinatesLinked},
                                      std::pair{"teleportCoordinatesLinkedBack", s.teleportCoordinatesLinkedBack}}) {
                // (-1, -1) stands for no link, and must be skipped before the bounds check, which
                // would refuse it.
                if (link == Vector2Int{-1, -1}) continue;
                if (!Inside(link, f))
                    return fmt::format("{}.{} is ({}, {}), outside the {} x {} field", sw, name, link.x, link.y, f.maxCols, f.maxRows);
                if (link == here) return fmt::format("{}.{} links the square to itself", sw, name);
            }
            if (s.item) {
                if (!IsValidItemsType(static_cast<int>(s.item->ItemType)))
                    return fmt::format("{}.item.ItemType is {}, which is no piece kind", sw, static_cast<int>(s.item->ItemType));
                // A fixed colour is an index below the level's limit: with a colorLimit of 5, the
                // colours 0 to 4 and the random mark -1 pass, and 5 is refused.
                if (s.item->Color < -1 || s.item->Color >= level.colorLimit)
                    return fmt::format("{}.item.Color is {}, expected -1 (random) to {} for a colour limit of {}", sw,
                                       s.item->Color, level.colorLimit - 1, level.colorLimit);
            }
        }
        // Fall paths: a piece follows the teleport link, else its gravity to the
        // neighbour; a path that comes back to a square would never end.
        auto next = [&](Vector2Int p) -> std::optional<Vector2Int> {
            // The inverse of the split used for here: row times columns plus column. It needs p
            // inside the field, which holds for the start squares and for whatever next returns.
            const SquareBlocks& s = f.levelSquares[static_cast<std::size_t>(p.y * f.maxCols + p.x)];
            Vector2Int n;
            // The link wins over the direction, so a linked square's gravity plays no part in its
            // path. The linked-back coordinates are not followed.
            if (s.teleportCoordinatesLinked != Vector2Int{-1, -1}) {
                n = s.teleportCoordinatesLinked;
            } else {
                const int dx = static_cast<int>(s.direction.x), dy = static_cast<int>(s.direction.y);
                if (dx == 0 && dy == 0) return std::nullopt;
                // Direction (0, -1) at (3, 2) therefore leads to (3, 3), the next row down.
                n = {p.x + dx, p.y - dy};  // world up (y + 1) is one row up
            }
            // Leaving the field or reaching a hole ends the path normally. Inside must be tested
            // first, because it guards the index used for the hole test.
            if (!Inside(n, f) || IsHole(f.levelSquares[static_cast<std::size_t>(n.y * f.maxCols + n.x)])) return std::nullopt;
            return n;
        };
        // 0: not seen, 1: on the path being walked, 2: known to end.
        std::vector<int> state(static_cast<std::size_t>(used), 0);
        for (int i = 0; i < used; ++i) {
            // Squares settled by an earlier walk are not walked again, which keeps the work in
            // proportion to the number of squares. Holes are no starting points, as next does not
            // lead into them either.
            if (state[static_cast<std::size_t>(i)] != 0 || IsHole(f.levelSquares[static_cast<std::size_t>(i)])) continue;
            std::vector<int> path;
            std::optional<Vector2Int> p = Vector2Int{i % f.maxCols, i / f.maxCols};
            while (p) {
                const int index = p->y * f.maxCols + p->x;
                int& seen = state[static_cast<std::size_t>(index)];
                // The path has joined one that is known to end, so this one ends as well.
                if (seen == 2) break;
                // A mark of 1 can only come from the current walk, because each finished walk
                // turns its marks into 2. If (0, 0) falls to (0, 1) and (0, 1) links back to (0,
                // 0), the third step finds the 1 and reports the circle.
                if (seen == 1)
                    return fmt::format("{}: the fall path runs in a circle through square ({}, {})", fw, p->x, p->y);
                seen = 1;
                path.push_back(index);
                p = next(*p);
            }
            // Reached only when the walk ended or joined a finished path, so all its squares are
            // known to end.
            for (int index : path) state[static_cast<std::size_t>(index)] = 2;
        }
    }
    return {};
}

FileRead<LevelData> ReadLevelContainer(std::string_view text, const std::string& file) {
    return ReadFile<LevelData>(text, file, "level", [](const json& root) {
        CheckType(root, "Corvela.LevelContainer");
        Record r(root, "");
        std::shared_ptr<LevelData> level;
        r.On("levelData", [&](const json& v, const std::string& at) { level = ReadLevelRecordObject(v, at); });
        r.Done();
        // Covers a missing and a null "levelData" alike, since On calls the reader for neither and
        // the pointer stays empty.
        if (!level) Fail("levelData", "is missing");
        return level;
    });
}

FileRead<LevelScriptableData> ReadLevelScriptable(std::string_view text, const std::string& file) {
    return ReadFile<LevelScriptableData>(text, file, "level", [](const json& root) {
        CheckType(root, "Corvela.LevelScriptable");
        auto list = std::make_shared<LevelScriptableData>();
        Record r(root, "");
        r.On("levelAmount", [&](const json& v, const std::string& at) { list->levelAmount = ReadInt(v, at); });
        r.On("levels", [&](const json& v, const std::string& at) {
            if (!v.is_array()) Fail(at, "is " + Describe(v) + ", expected a list");
            // Written out instead of using ReadList so that a null entry can be kept as a null
            // pointer. Later levels keep their index that way, and users of the list must test
            // each pointer before following it.
            for (std::size_t i = 0; i < v.size(); ++i)
                list->levels.push_back(v[i].is_null() ? nullptr : ReadLevelRecordObject(v[i], fmt::format("{}[{}]", at, i)));
        });
        r.Done();
        if (list->levelAmount < 0) Fail("levelAmount", fmt::format("is {}, expected 0 or more", list->levelAmount));
        return list;
    });
}

FileRead<TargetEditorScriptable> ReadTargetEditorScriptable(std::string_view text, const std::string& file) {
    return ReadFile<TargetEditorScriptable>(text, file, "goal", [](const json& root) {
        CheckType(root, "Corvela.TargetEditorScriptable");
        auto kinds = std::make_shared<TargetEditorScriptable>();
        Record r(root, "");
        r.On("targets", [&](const json& v, const std::string& at) {
            kinds->targets = ReadList<std::shared_ptr<TargetContainer>>(
                v, at, [](const json& k, const std::string& a) { return ReadTargetContainer(k, a, false); });
        });
        r.Done();
        // Kinds are told apart by name, so two with the same one are refused. The comparison is
        // exact, and the error points at the later of the two, as in "targets[3].name".
        std::set<std::string> names;
        for (std::size_t i = 0; i < kinds->targets.size(); ++i)
            if (!names.insert(kinds->targets[i]->name).second)
                Fail(fmt::format("targets[{}].name", i), fmt::format("is \"{}\", which an earlier kind already has", kinds->targets[i]->name));
        return kinds;
    });
}

FileRead<TargetLevel> ReadTargetLevel(std::string_view text, const std::string& file) {
    return ReadFile<TargetLevel>(text, file, "goal", [](const json& root) {
        CheckType(root, "Corvela.TargetLevel");
        auto goals = std::make_shared<TargetLevel>();
        Record r(root, "");
        r.On("targetsEditor", [&](const json& v, const std::string& at) { goals->targetsEditor = ReadString(v, at); });
        r.On("targets", [&](const json& v, const std::string& at) {
            goals->targets = ReadList<TargetObject>(v, at, [](const json& e, const std::string& a) {
                // A fresh entry for each element, so fields that one goal leaves out keep their
                // defaults and do not carry over from the goal before it.
                TargetObject entry;
                Record o(e, a);
                o.On("targetType", [&](const json& t, const std::string& w) {
                    // Small wrapper objects such as targetType, CountDrawer and
                    // ShowTheScoreForStar are read as records of their own, each closed by its own
                    // Done. A plain number in place of {"type": 1} is refused by the Record
                    // constructor.
                    Record tt(t, w);
                    tt.On("type", [&](const json& n, const std::string& x) { entry.targetType.type = ReadInt(n, x); });
                    tt.Done();
                });
                o.On("sprites", [&](const json& s, const std::string& w) {
                    entry.sprites = ReadList<SpriteObject>(s, w, [](const json& so, const std::string& x) {
                        SpriteObject sprite;
                        Record sr(so, x);
                        sr.On("icon", [&](const json& i, const std::string& y) { sprite.icon = ReadString(i, y); });
                        sr.On("uiSprite", [&](const json& i, const std::string& y) { sprite.uiSprite = ReadBool(i, y); });
                        sr.Done();
                        return sprite;
                    });
                });
                o.On("CountDrawer", [&](const json& c, const std::string& w) {
                    Record cr(c, w);
                    cr.On("count", [&](const json& n, const std::string& x) { entry.CountDrawer.count = ReadInt(n, x); });
                    cr.Done();
                });
                o.On("showCount", [&](const json& n, const std::string& w) { entry.showCount = ReadInt(n, w); });
                o.On("NotFinishUntilMoveOut", [&](const json& n, const std::string& w) { entry.NotFinishUntilMoveOut = ReadBool(n, w); });
                o.On("ShowTheScoreForStar", [&](const json& b, const std::string& w) {
                    Record br(b, w);
                    br.On("ShowTheScore", [&](const json& n, const std::string& x) { entry.ShowTheScoreForStar.ShowTheScore = ReadBool(n, x); });
                    br.Done();
                });
                o.Done();
                return entry;
            });
        });
        r.Done();
        return goals;
    });
}

}  // namespace Corvela
