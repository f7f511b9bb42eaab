/*
 * Builds a throwaway resources tree on disk and then an engine world that reads from it.
 * Match3BenchResources copies the templates, writes one generated level with its goals, and
 * deletes the tree when destroyed; Match3BenchWorld takes its path, so the resources object has to
 * be created first and should outlive the world. The fixed random seed gives runs the same
 * starting point.
 */
#pragma once
// Shared by the match-3 benchmarks: a resources folder with the game's
// templates and one plain 9 x 9 level, and a fresh world holding the match-3
// scene objects with a filled pool.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "match3/LevelManager.h"
#include "match3/Match3Resources.h"
#include "match3/Match3Types.h"
#include "match3/ObjectPooler.h"
#include "runtime/engine/Application.h"
#include "runtime/engine/GameObject.h"
#include "runtime/engine/Player.h"
#include "runtime/engine/Random.h"

namespace match3_bench {

class Match3BenchResources {
public:
    // `moveLimit`: the level's moves.
    explicit Match3BenchResources(int moveLimit) {
        namespace fs = std::filesystem;
        using nlohmann::json;
        // The process id and move limit in the name keep parallel runs, and fixtures with
        // different limits, apart. Within one process, use one live object per move limit.
        root_ = fs::temp_directory_path() /
                ("pellorin-m3-bench-" + std::to_string(::getpid()) + "-" + std::to_string(moveLimit));
        // Clears what an earlier process with the same id may have left; fs::copy without an
        // overwrite option fails on files that exist.
        fs::remove_all(root_);
        fs::create_directories(root_);
        const fs::path content = fs::path(PELLORIN_CONTENT_DIR) / "resources";
        for (const char* folder : {"Match3", "Blocks", "Scriptable"})
            fs::copy(content / folder, root_ / folder, fs::copy_options::recursive);
        fs::create_directories(root_ / "Levels" / "Targets");
        fs::copy(content / "Levels" / "TargetEditorScriptable.asset.json", root_ / "Levels" / "TargetEditorScriptable.asset.json");
        json squares = json::array();
        // 81 squares in row order, with position as column, then row: r = 2, c = 5 gives [5, 2] at
        // index 23. Only the nine squares of row 0 have enterSquare set.
        for (int r = 0; r < 9; ++r)
            for (int c = 0; c < 9; ++c)
                squares.push_back({{"position", {c, r}}, {"direction", {0, -1}}, {"enterSquare", r == 0},
                                   {"blocks", json::array({{{"squareType", "EmptySquare"}}})}});
        json level = {{"$type", "Corvela.LevelContainer"},
                      {"levelData", {{"limit", moveLimit}, {"colorLimit", 5}, {"target", {{"name", "Stars"}}},
                                     {"subTargetsContainers", json::array({{{"count", 1}}})},
                                     {"fields", json::array({{{"maxRows", 9}, {"maxCols", 9}, {"levelSquares", squares}}})}}}};
        std::ofstream(root_ / "Levels" / "Level_1.asset.json") << level.dump();
        json goals = {{"$type", "Corvela.TargetLevel"},
                      {"targets", json::array({{{"targetType", {{"type", 0}}}, {"CountDrawer", {{"count", 1}}}}})}};
        std::ofstream(root_ / "Levels" / "Targets" / "TargetLevel1.asset.json") << goals.dump();
    }
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    ~Match3BenchResources() {
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    // A copy would delete the same folder when destroyed, under the original.
    Match3BenchResources(const Match3BenchResources&) = delete;
    Match3BenchResources& operator=(const Match3BenchResources&) = delete;
    [[nodiscard]] std::string path() const { return root_.string(); }

private:
    std::filesystem::path root_;
};

struct Match3BenchWorld {
    explicit Match3BenchWorld(const Match3BenchResources& resources) {
        // The resources path comes first, and the types and resolver are in place before the pool
        // is filled.
        engine::Application::SetResourcesPath(resources.path());
        player = std::make_unique<engine::Player>();
        Corvela::RegisterMatch3Types();
        Corvela::Match3Resources::InstallAssetResolver();
        engine::Random::InitState(1);
        pool = engine::GameObject::Create("ObjectPooler")->AddComponent<Corvela::ObjectPooler>().get();
        pool->FillPool();
        level = engine::GameObject::Create("LevelManager")->AddComponent<Corvela::LevelManager>().get();
    }
    std::unique_ptr<engine::Player> player;
    Corvela::ObjectPooler* pool = nullptr;
    Corvela::LevelManager* level = nullptr;
};

}  // namespace match3_bench
