/*
 * Builds, copies and queries level records. A load takes a record, copies it for one level number
 * with its goal kind looked up by name, turns flat squares into layers, and fills the goal
 * counters from the level's goal list. The goal kinds must be loaded before the counters, since a
 * goal entry names its kind by index in that list. Parsed goal files are cached under their path
 * and file stamp, and the containers in them are shared between records. Later calls ask or update
 * the counters while the board is built and played.
 */
#include "match3/LevelData.h"

#include <algorithm>
#include <atomic>

#include <fmt/format.h>

#include "match3/Item.h"
#include "match3/LevelFiles.h"
#include "match3/Match3Resources.h"
#include "match3/TargetPictures.h"
#include "runtime/engine/GameObject.h"
#include "match3/ResourceFiles.h"
#include "runtime/engine/Application.h"
#include "runtime/engine/Debug.h"

namespace Corvela {

namespace {
constexpr const char* kTargetEditorName = "Levels/TargetEditorScriptable";
}

std::shared_ptr<LevelData> LevelData::THIS;

// A value other than TIME reads as "MOVES".
const char* LimitName(LIMIT limit) { return limit == LIMIT::TIME ? "TIME" : "MOVES"; }

int NextRecordHashCode() {
    // Starts at 1, so a handed-out identity differs from the 0 that hashCode fields hold by
    // default. The atomic counter keeps numbers distinct when records are made on several threads.
    static std::atomic<int> next{1};
    return next++;
}

void ItemForEditor::SetColor(int color, const std::vector<std::string>& colorSetSprites) {
    Color = color;
    // The colour is stored even when the picture cannot follow: with five sprites, colour 5 or the
    // random colour -1 leaves Texture as it was.
    if (color >= 0 && static_cast<int>(colorSetSprites.size()) > color) Texture = colorSetSprites[static_cast<std::size_t>(color)];
}

SquareTypes SquareBlocks::TopType() const {
    // Layers are stored from the bottom up, so the last one is on top. The flat block counts only
    // while no layers exist, as in a record not yet converted.
    if (!blocks.empty()) return blocks.back().squareType;
    return block;
}

FieldData::FieldData() : hashCode(NextRecordHashCode()), levelSquares(kSquareSlots) {}

std::shared_ptr<FieldData> FieldData::DeepCopy() const {
    // A square's deep copy is its member-by-member copy, which copying the record already made.
    auto copy = std::make_shared<FieldData>(*this);
    // The member copy brought the source's identity along, so the copy needs its own number.
    copy->hashCode = NextRecordHashCode();
    return copy;
}

void FieldData::AddLayers(SquareBlocks& square, SquareTypes type, int count) {
    if (type == SquareTypes::NONE || type == SquareTypes::EmptySquare || count < 1) return;
    for (int i = 0; i < count; ++i) {
        SquareTypeLayer layer;
        layer.squareType = type;
        square.blocks.push_back(layer);
    }
}

void FieldData::ConvertToLayered() {
    // A nonzero count marks a converted field, which makes repeated calls harmless.
    if (layers != 0) return;
    std::size_t most = 0;
    for (auto& s : levelSquares) {
        if (s.blocks.empty() && s.block != SquareTypes::NONE) {
            // An EmptySquare layer goes in first as the ground, then the block's layers, then the
            // obstacle's on top. A block with blockLayer 2 and an obstacle with obstacleLayer 1
            // give 1 + 2 + 1 = 4 layers, and TopType then answers the obstacle. A square whose
            // block is NONE gets no layers, and one whose block is EmptySquare does not get a
            // second ground layer.
            SquareTypeLayer empty;
            empty.squareType = SquareTypes::EmptySquare;
            s.blocks.push_back(empty);
            AddLayers(s, s.block, s.blockLayer);
            AddLayers(s, s.obstacle, s.obstacleLayer);
        }
        most = std::max(most, s.blocks.size());
    }
    layers = static_cast<int>(most);
}

const SquareBlocks* FieldData::GetSquare(int col, int row) const {
    if (col < 0 || row < 0 || col >= maxCols || row >= maxRows) return nullptr;
    // Squares lie row by row with maxCols as the stride: with 9 columns, column 3 of row 2 is
    // index 2 * 9 + 3 = 21. The column is checked above because column 9 would otherwise land on
    // the next row's first square.
    const std::size_t index = static_cast<std::size_t>(row * maxCols + col);
    return index < levelSquares.size() ? &levelSquares[index] : nullptr;
}

LevelData::LevelData(bool /*isPlaying*/, int currentLevel)
    : Name("Level " + std::to_string(currentLevel)), levelNum(currentLevel), hashCode(NextRecordHashCode()) {}

std::shared_ptr<LevelData> LevelData::Create(bool isPlaying, int currentLevel) {
    auto level = std::make_shared<LevelData>(isPlaying, currentLevel);
    THIS = level;
    // The result is not passed on: when the goal kinds cannot be loaded, the record is still
    // returned and is still THIS, with an empty kind list.
    level->LoadTargetObject();
    return level;
}

namespace {

// The goal kinds shared by the steps of the load under way (see GoalKindsLook).
struct GoalKindsPin {
    // Counts the GoalKindsLook objects alive, so looks may be nested: the shared answer is dropped
    // when the last one ends.
    int looks = 0;
    std::shared_ptr<const TargetEditorScriptable> kinds;
};
GoalKindsPin& Pin() {
    static GoalKindsPin pin;
    return pin;
}

}  // namespace

LevelData::GoalKindsLook::GoalKindsLook() { ++Pin().looks; }

LevelData::GoalKindsLook::~GoalKindsLook() {
    if (--Pin().looks == 0) Pin().kinds.reset();
}

std::shared_ptr<const TargetEditorScriptable> LevelData::GoalKinds() {
    GoalKindsPin& pin = Pin();
    // Inside a look the file's stamp is not even checked again, so every step of one load sees the
    // same kinds although the file may change meanwhile.
    if (pin.looks > 0 && pin.kinds) return pin.kinds;
    // The goal kinds are read once per version of their file: every load asks for them several times.
    static ParsedCache<const TargetEditorScriptable> cache;
    // The resources path is part of the key, so the same file name under another resources root
    // gets its own entry.
    const std::string key = engine::Application::resourcesPath() + "|" + kTargetEditorName;
    const FileStamp stamp = StampOf(kTargetEditorName, ".asset.json");
    std::shared_ptr<const TargetEditorScriptable> kinds = stamp.found ? cache.Find(key, stamp) : nullptr;
    if (!kinds) {
        const ResourceText text = ReadDataAssetText(kTargetEditorName);
        if (!text.found) {
            engine::Debug::LogError(fmt::format("goal file {}: not found", kTargetEditorName));
            return nullptr;
        }
        if (!text.error.empty()) {
            engine::Debug::LogError(fmt::format("goal file {}: {}", kTargetEditorName, text.error));
            return nullptr;
        }
        auto read = ReadTargetEditorScriptable(text.text, kTargetEditorName);
        if (!read) {
            engine::Debug::LogError(read.error);
            return nullptr;
        }
        kinds = read.value;
        cache.Keep(key, stamp, kinds);
    }
    // Pinned only after success. A failed read returned earlier, so the next call in the same look
    // tries the file again.
    if (pin.looks > 0) pin.kinds = kinds;
    return kinds;
}

bool LevelData::LoadTargetObject() {
    auto kinds = GoalKinds();
    // On failure the record keeps the kinds it had before.
    if (!kinds) return false;
    targetEditorObject = kinds;
    targetEditorArray = kinds->targets;
    return true;
}

namespace {

// The field itself with a new identity, for a record that gives its fields away.
std::shared_ptr<FieldData> TakeField(FieldData& field) {
    // Moving takes the square list out of the source field, so the source must not be used as a
    // field afterwards.
    auto taken = std::make_shared<FieldData>(std::move(field));
    taken->hashCode = NextRecordHashCode();
    return taken;
}

}  // namespace

std::shared_ptr<LevelData> LevelData::DeepCopy(int level) { return CopyFor(level, false); }

std::shared_ptr<LevelData> LevelData::TakeForPlay(int level) {
    auto copy = CopyFor(level, true);
    // Cleared even when the copy failed, because CopyFor has moved the squares out by then. THIS
    // changes on success only.
    fields.clear();
    if (copy) THIS = copy;
    return copy;
}

std::shared_ptr<LevelData> LevelData::CopyFor(int level, bool takeFields) {
    // Runs before the member copy so that the copy receives the fresh kind list too.
    LoadTargetObject();
    auto copy = std::make_shared<LevelData>(*this);
    copy->levelNum = level;
    copy->hashCode = NextRecordHashCode();
    copy->Name = "Level " + std::to_string(level);
    // The member copy shares its field pointers with this record. The list is emptied and refilled
    // so that play on the copy cannot change the source's fields.
    copy->fields.clear();
    for (const auto& f : fields) copy->fields.push_back(takeFields ? TakeField(*f) : f->DeepCopy());

    if (!target) {
        engine::Debug::LogError(fmt::format("level {}: the record names no goal kind", level));
        return nullptr;
    }
    // Without a kind list the record's own goal kind is copied. With one, the copy points to the
    // listed container itself, which other records share.
    if (targetEditorArray.empty()) {
        copy->target = target->DeepCopy();
    } else {
        copy->target = nullptr;
        for (const auto& kind : targetEditorArray) {
            if (kind && kind->name == target->name) {
                copy->target = kind;
                break;
            }
        }
        if (!copy->target) {
            engine::Debug::LogError(fmt::format("level {}: goal kind {} is not in {}", level, target->name, kTargetEditorName));
            return nullptr;
        }
    }
    copy->targetObject = targetObject ? targetObject->Clone() : nullptr;
    copy->subTargetsContainers = subTargetsContainers;
    copy->targetObject = Target::Create(copy->target->name);
    if (!copy->targetObject) {
        engine::Debug::LogError(fmt::format("level {}: goal kind {} has no goal class of that name", level, copy->target->name));
        return nullptr;
    }
    return copy;
}

std::shared_ptr<LevelData> LevelData::DeepCopyForPlay(int level) {
    auto copy = DeepCopy(level);
    if (copy) THIS = copy;
    return copy;
}

void LevelData::CheckLayers() {
    for (auto& f : fields) f->ConvertToLayered();
}

bool LevelData::InitTargetObjects(bool forPlay) {
    if (forPlay) {
        const std::string name = "Levels/Targets/TargetLevel" + std::to_string(levelNum);
        // Goal lists are read-only too: parsed once per version of their file.
        static ParsedCache<TargetLevel> cache;
        const std::string key = engine::Application::resourcesPath() + "|" + name;
        const FileStamp stamp = StampOf(name, ".asset.json");
        FileRead<TargetLevel> goals;
        goals.value = stamp.found ? cache.Find(key, stamp) : nullptr;
        if (!goals) {
            const ResourceText text = ReadDataAssetText(name);
            if (!text.found || !text.error.empty()) {
                engine::Debug::LogError(fmt::format("goal file {}: {}", name, text.found ? text.error : "not found"));
                return false;
            }
            goals = ReadTargetLevel(text.text, name);
            if (!goals) {
                engine::Debug::LogError(goals.error);
                return false;
            }
            cache.Keep(key, stamp, goals.value);
        }
        // Counters are collected in a local list, so a bad entry returns false with TargetCounters
        // unchanged.
        std::vector<std::shared_ptr<TargetCounter>> counters;
        for (std::size_t i = 0; i < goals.value->targets.size(); ++i) {
            const TargetObject& entry = goals.value->targets[i];
            const int type = entry.targetType.type;
            // The type is an index into the kind list: with five kinds, 0 to 4 are accepted.
            if (type < 0 || type >= static_cast<int>(targetEditorArray.size())) {
                engine::Debug::LogError(fmt::format("goal file {}: targets[{}].targetType.type is {}, expected 0 to {}", name, i,
                                                    type, static_cast<int>(targetEditorArray.size()) - 1));
                return false;
            }
            const auto& kind = targetEditorArray[static_cast<std::size_t>(type)];
            std::vector<std::string> pictures;
            for (const auto& s : entry.sprites) pictures.push_back(s.icon);
            counters.push_back(std::make_shared<TargetCounter>(kind->prefabs.empty() ? std::string() : kind->prefabs.front(),
                                                               entry.CountDrawer.count, std::move(pictures), -1, kind,
                                                               entry.NotFinishUntilMoveOut, entry, *this));
        }
        // A goal whose amount is set by hand and is 0 asks for nothing, so it is left out. Kinds
        // counted in another way may stand at 0 here, as their count can come later from the
        // board.
        std::erase_if(counters, [](const std::shared_ptr<TargetCounter>& c) {
            return c->targetLevel->setCount == SetCount::Manually && c->count == 0;
        });
        TargetCounters = std::move(counters);
    }
    // Runs with and without forPlay. An empty container list is logged but does not fail the call.
    if (targetObject) {
        targetObject->subTargetContainers = subTargetsContainers;
        if (!targetObject->subTargetContainers.empty()) targetObject->InitTarget(*this);
        else engine::Debug::LogError("set " + (target ? target->name : std::string()) + " more than 0");
    }
    return true;
}

FieldData* LevelData::GetField() const {
    // The pointer stays owned by this record. An index outside the list gives null, which maxRows
    // and maxCols turn into 0.
    if (currentSublevelIndex < 0 || currentSublevelIndex >= static_cast<int>(fields.size())) return nullptr;
    return fields[static_cast<std::size_t>(currentSublevelIndex)].get();
}

int LevelData::maxRows() const {
    const FieldData* f = GetField();
    return f ? f->maxRows : 0;
}

int LevelData::maxCols() const {
    const FieldData* f = GetField();
    return f ? f->maxCols : 0;
}

std::vector<std::shared_ptr<TargetCounter>> LevelData::GetTargetsByAction(CollectingTypes action) const {
    std::vector<std::shared_ptr<TargetCounter>> out;
    for (const auto& c : TargetCounters)
        if (c->collectingAction == action) out.push_back(c);
    return out;
}

bool LevelData::IsTargetByNameExist(const std::string& name) const {
    return std::any_of(TargetCounters.begin(), TargetCounters.end(),
                       [&](const std::shared_ptr<TargetCounter>& c) { return c->GetTargetName() == name; });
}

bool LevelData::IsTargetByActionExist(CollectingTypes action) const {
    return std::any_of(TargetCounters.begin(), TargetCounters.end(),
                       [&](const std::shared_ptr<TargetCounter>& c) { return c->collectingAction == action; });
}

bool LevelData::IsTotalTargetReached() const {
    return std::all_of(TargetCounters.begin(), TargetCounters.end(),
                       [](const auto& counter) { return counter->IsTotalTargetReached(); });
}

bool LevelData::IsTargetReachedSublevel() const {
    return std::all_of(TargetCounters.begin(), TargetCounters.end(),
                       [](const auto& counter) { return counter->IsTargetReachedSublevel(); });
}

bool LevelData::WaitForMoveOut() const {
    return std::any_of(TargetCounters.begin(), TargetCounters.end(),
                       [](const auto& counter) { return counter->NotFinishUntilMoveOut; });
}

std::vector<std::shared_ptr<TargetCounter>> LevelData::GetTargetContainersForUI() const {
    std::vector<std::shared_ptr<TargetCounter>> out;
    for (const auto& c : TargetCounters)
        if (c) out.push_back(c);
    // A star goal beside a colour goal is hidden, while a star goal on its own stays visible.
    // Counts 5, 2, 5 are then shown as 2, 5, 5.
    if (out.size() >= 2) std::erase_if(out, [](const auto& c) { return c->IsTargetStars(); });
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a->count < b->count; });
    return out;
}

std::vector<std::string> LevelData::GetTargetSprites() const {
    std::vector<std::string> out;
    // Counters without a picture name are skipped, so an index here need not match the one in
    // GetTargetContainersForUI.
    for (const auto& c : GetTargetContainersForUI())
        if (!c->extraObject.empty()) out.push_back(c->extraObject);
    return out;
}

std::shared_ptr<TargetContainer> LevelData::GetFirstTarget(bool skipStars) const {
    for (const auto& c : TargetCounters) {
        if (!c || (skipStars && c->IsTargetStars())) continue;
        return c->targetLevel;
    }
    return nullptr;
}

namespace {

// The tag of a goal's template, named by its resources path or by its name among the piece templates.
std::string TemplateTag(const std::string& templateName) {
    if (templateName.empty()) return {};
    auto prefab = Match3Resources::LoadPrefab(templateName);
    // A bare name is tried a second time in the piece folder; a name with a slash is already a
    // path. Failing both, the tag is empty and SetItemTarget passes over the goal.
    if (!prefab && templateName.find('/') == std::string::npos) prefab = Match3Resources::LoadPrefab("Match3/Items/" + templateName);
    if (!prefab || !prefab->tree().is_object()) return {};
    const auto tag = prefab->tree().find("tag");
    return tag != prefab->tree().end() && tag->is_string() ? tag->get<std::string>() : std::string();
}

}  // namespace

void LevelData::SetItemTarget(Scripts::Items::Item& piece) const {
    auto object = piece.gameObject();
    if (!object) return;
    for (const auto& c : TargetCounters) {
        if (!c || c->count < 1) continue;
        const std::string tag = TemplateTag(c->targetPrefab);
        // An untagged template names no kind of piece: it would claim every untagged piece.
        if (tag.empty() || tag == "Untagged" || !object->CompareTag(tag)) continue;
        // Asked only once a goal claims the piece: most pieces of a level are claimed by none.
        if (!object->GetComponent<TargetComponent>()) object->AddComponent<TargetComponent>();
        // The first goal that claims the piece ends the search, so later goals with the same tag
        // are not tried.
        return;
    }
}

void LevelData::SetSquareTarget(engine::GameObject& squareObject, SquareTypes type) const {
    const std::string name = SquareTypeName(type);
    for (const auto& c : TargetCounters) {
        if (!c || c->extraObject != name) continue;
        if (!squareObject.GetComponent<TargetComponent>()) squareObject.AddComponent<TargetComponent>();
        // What a spread goal counts (squares still uncovered) shrinks as layers are made: it is measured.
        if (c->collectingAction == CollectingTypes::Spread) c->Recount();
        else c->changeCount(1);
        return;
    }
}

void LevelData::RemoveEmptyFromLevelTargets() {
    // Needs the finished board: run earlier, board-counted goals would find nothing to count and
    // be removed. Goals with an amount from the file pass through both steps untouched.
    std::erase_if(TargetCounters, [](const std::shared_ptr<TargetCounter>& c) { return c->IsFromLevel() && c->GetCount(false) == 0; });
    for (const auto& c : TargetCounters)
        if (c->IsFromLevel()) {
            c->Recount();
            c->Savecount = c->count;
        }
}

}  // namespace Corvela
