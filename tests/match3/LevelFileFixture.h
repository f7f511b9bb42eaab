#pragma once
// Test helper: a temporary resources folder holding the match-3's goal kinds
// and level files, and a builder that turns a small ASCII board into the JSON
// of a level record.
//
// Board characters (one per square, rows top to bottom):
//   .  plain square, gravity down        #  no square (hole)
//   E  enter square, gravity down        S  solid block on a plain square
//   W  wire block                        J  jelly on a plain square
//   U  undestroyable block               ^ v < >  plain square with gravity up/down/left/right
//   e  enter square whose gravity points up
//   l  enter square whose gravity points left, r  ... right
//   j  jelly under a solid block          2  two solid layers
#include <unistd.h>
#include "support/SourceTree.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "runtime/engine/Application.h"

namespace match3_test {

namespace fs = std::filesystem;
using nlohmann::json;

inline json SquareJson(char c, int col, int row) {
    json s = {{"position", {col, row}}, {"direction", {0, -1}}};
    json layers = json::array({{{"squareType", "EmptySquare"}}});
    switch (c) {
        case '#': layers = json::array({{{"squareType", "NONE"}}}); break;
        case 'E': s["enterSquare"] = true; break;
        case 'e': s["enterSquare"] = true; s["direction"] = {0, 1}; break;
        case 'S': layers.push_back({{"squareType", "SolidBlock"}}); break;
        case 'W': layers.push_back({{"squareType", "WireBlock"}}); break;
        case 'U': layers.push_back({{"squareType", "UndestrBlock"}}); break;
        case 'J': layers.push_back({{"squareType", "JellyBlock"}}); break;
        case 'j':
            layers.push_back({{"squareType", "JellyBlock"}});
            layers.push_back({{"squareType", "SolidBlock"}});
            break;
        case '2':
            layers.push_back({{"squareType", "SolidBlock"}});
            layers.push_back({{"squareType", "SolidBlock"}});
            break;
        case 'l': s["enterSquare"] = true; s["direction"] = {-1, 0}; break;
        case 'r': s["enterSquare"] = true; s["direction"] = {1, 0}; break;
        case '^': s["direction"] = {0, 1}; break;
        case 'v': s["direction"] = {0, -1}; break;
        case '<': s["direction"] = {-1, 0}; break;
        case '>': s["direction"] = {1, 0}; break;
        default: break;
    }
    s["blocks"] = layers;
    return s;
}

inline json FieldJson(const std::vector<std::string>& rows) {
    json squares = json::array();
    for (int r = 0; r < static_cast<int>(rows.size()); ++r)
        for (int c = 0; c < static_cast<int>(rows[static_cast<std::size_t>(r)].size()); ++c)
            squares.push_back(SquareJson(rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)], c, r));
    return {{"subLevel", 1}, {"maxRows", rows.size()}, {"maxCols", rows.front().size()}, {"levelSquares", squares}};
}

inline json LevelRecordJson(const std::vector<std::string>& rows, const std::string& goal = "Stars") {
    return {{"Name", "Fixture"}, {"limit", 20}, {"colorLimit", 5}, {"target", {{"name", goal}}},
            {"subTargetsContainers", json::array({{{"count", 1}}})}, {"fields", json::array({FieldJson(rows)})}};
}

inline json LevelContainerJson(const json& record) { return {{"$type", "Corvela.LevelContainer"}, {"levelData", record}}; }

inline json GoalKindsJson() {
    json kinds = json::array();
    kinds.push_back({{"name", "Stars"}, {"collectAction", "Destroy"}, {"setCount", "Manually"}});
    kinds.push_back({{"name", "JellyBlock"}, {"collectAction", "Spread"}, {"setCount", "FromLevel"}});
    kinds.push_back({{"name", "SolidBlock"}, {"collectAction", "Destroy"}, {"setCount", "FromLevel"}});
    kinds.push_back({{"name", "CollectItems"}, {"collectAction", "Destroy"}, {"setCount", "Manually"}, {"prefabs", {"Item"}}});
    kinds.push_back({{"name", "Ingredients"}, {"collectAction", "ReachBottom"}, {"setCount", "Manually"}, {"prefabs", {"INGREDIENT"}}});
    kinds.push_back({{"name", "SugarSquare"}, {"collectAction", "Destroy"}, {"setCount", "FromLevel"}});
    return {{"$type", "Corvela.TargetEditorScriptable"}, {"targets", kinds}};
}

inline json GoalListJson(int kind, int count) {
    return {{"$type", "Corvela.TargetLevel"},
            {"targets", json::array({{{"targetType", {{"type", kind}}},
                                      {"sprites", json::array({{{"icon", "star"}, {"uiSprite", true}}})},
                                      {"CountDrawer", {{"count", count}}}}})}};
}

// A resources folder of its own for one test; the previous folder is restored after.
class TempResources {
public:
    // With `templates`, the game's own templates and settings are copied in first.
    explicit TempResources(bool templates = false) {
        static int counter = 0;
        root_ = fs::temp_directory_path() / ("pellorin-m3-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        fs::create_directories(root_);
        previous_ = engine::Application::resourcesPath();
        engine::Application::SetResourcesPath(root_.string());
        if (templates) {
            const fs::path content = fs::path(testing_support::ContentDir()) / "resources";
            for (const char* folder : {"Match3", "Blocks", "Scriptable"})
                fs::copy(content / folder, root_ / folder, fs::copy_options::recursive);
        }
        WriteAsset("Levels/TargetEditorScriptable", GoalKindsJson());
    }
    ~TempResources() {
        engine::Application::SetResourcesPath(previous_);
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    TempResources(const TempResources&) = delete;
    TempResources& operator=(const TempResources&) = delete;

    void WriteText(const std::string& relative, const std::string& text) const {
        const fs::path path = root_ / relative;
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    void WriteAsset(const std::string& name, const json& value) const { WriteText(name + ".asset.json", value.dump(1)); }
    void Remove(const std::string& name) const { fs::remove(root_ / (name + ".asset.json")); }
    // Points the resources folder here again (an engine fixture resets it).
    void Use() const { engine::Application::SetResourcesPath(root_.string()); }
    // A level file plus its goal list (one star goal of count 1 unless told otherwise).
    void WriteLevel(int number, const json& record, int goalKind = 0, int goalCount = 1) const {
        WriteAsset("Levels/Level_" + std::to_string(number), LevelContainerJson(record));
        WriteAsset("Levels/Targets/TargetLevel" + std::to_string(number), GoalListJson(goalKind, goalCount));
    }
    [[nodiscard]] const fs::path& root() const { return root_; }

private:
    fs::path root_;
    std::string previous_;
};

}  // namespace match3_test
