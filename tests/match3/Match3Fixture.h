#pragma once
// Test helper for the board on the engine: a fresh world, a resources folder
// holding the game's templates plus the test's own level files, the match-3
// types registered, a seeded random generator, and the objects of the
// match-3 scene (pool and level controller).
#include <functional>
#include <string>
#include <vector>

#include "match3/ColorableComponent.h"
#include "match3/FieldBoard.h"
#include "match3/Item.h"
#include "match3/LevelFileFixture.h"
#include "match3/LevelManager.h"
#include "match3/Match3Resources.h"
#include "match3/Match3Types.h"
#include "match3/ObjectPooler.h"
#include "match3/Square.h"
#include "runtime/engine/GameObject.h"
#include "runtime/engine/Random.h"
#include "support/EngineTest.h"

namespace match3_test {

class Match3Test : public testing_support::EngineTest {
protected:
    Match3Test() : resources(true) {
        resources.Use();
        Corvela::RegisterMatch3Types();
        Corvela::Match3Resources::Forget();
        Corvela::Match3Resources::InstallAssetResolver();
        engine::Random::InitState(20261226);
    }
    ~Match3Test() override { Corvela::Match3Resources::Forget(); }

    // The pool and the level controller, as the match-3 scene holds them.
    void MakeScene() {
        auto poolObject = engine::GameObject::Create("ObjectPooler");
        pool = poolObject->AddComponent<Corvela::ObjectPooler>().get();
        pool->FillPool();
        auto levelObject = engine::GameObject::Create("LevelManager");
        level = levelObject->AddComponent<Corvela::LevelManager>().get();
    }

    // Writes level 1 from an ASCII board and builds it; asserts that it built.
    Corvela::FieldBoard* Build(const std::vector<std::string>& rows, const std::function<void(json&)>& edit = nullptr,
                               int colorLimit = 5) {
        json record = LevelRecordJson(rows);
        record["colorLimit"] = colorLimit;
        if (edit) edit(record);
        resources.WriteLevel(1, record);
        if (!level) MakeScene();
        EXPECT_TRUE(level->LoadAndBuild(1)) << (log.Errors().empty() ? "" : log.Errors().front());
        return level->field();
    }

    Corvela::Square* At(int col, int row) const { return level->field()->GetSquare(col, row); }

    TempResources resources;
    Corvela::ObjectPooler* pool = nullptr;
    Corvela::LevelManager* level = nullptr;
};

}  // namespace match3_test
