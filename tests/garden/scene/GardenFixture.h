/*
 * Sets up process-wide garden state in a fixture's constructor and takes it down in the
 * destructor, so tests can call the static registry directly. Assets enter the resource manager's
 * cache under a package and a name. The scene grows on demand: adding a building asks for its
 * area, which asks for the buildings' root, which makes its parents on first use. That root is
 * remembered as a plain pointer, so the scene must outlive its last use.
 */
#pragma once
// Test helper: a garden without the application shell but with what the
// registry reaches for: the facade "AppFacade" in the Blackboard, the
// managers with a "Garden" resource manager whose cache the test fills
// (loads of cached assets are answered at once), and a scene
// "Scene/Map/Buildings/<area>/<id>" built in code.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "framework/BBKeys.h"
#include "framework/Blackboard.h"
#include "garden/GardenTypes.h"
#include "garden/actors/MapUnit.h"
#include "garden/actors/MapUnitElement.h"
#include "garden/map/MapSettings.h"
#include "garden/scene/Global.h"
#include "garden/map/MapFixture.h"
#include "resources/LuaHelper.h"
#include "resources/LuaManager.h"
#include "resources/Managers.h"
#include "resources/ResourceManager.h"
#include "runtime/engine/GameObject.h"
#include "runtime/engine/ScriptableObject.h"
#include "runtime/engine/Transform.h"
#include "runtime/mvc/Facade.h"
#include "runtime/render/SpriteRenderer.h"
#include "runtime/skeleton/SkeletonAnimation.h"
#include "support/EngineTest.h"

namespace garden_test {

using Pellorin::Garden::Global;

class GardenTest : public testing_support::EngineTest {
protected:
    // The managers are set before the resource manager is added, because it is registered with
    // them through the same LuaHelper.
    GardenTest() {
        Pellorin::Garden::RegisterGardenTypes();
        Pellorin::Blackboard::Set(Pellorin::BBKeys::AppFacade, mvc::Facade::GetInstance(Pellorin::BBKeys::AppFacade));
        Kestrune::LuaHelper::SetManagers(std::make_shared<Kestrune::Managers>());
        rm_ = Kestrune::LuaHelper::AddResourceManager(Global::name);
    }
    ~GardenTest() override {
        // The Lua manager is reached through the managers, so it is closed before
        // SetManagers(nullptr) drops them; without one the call is skipped.
        if (auto host = Kestrune::LuaHelper::managers()->GetLuaManager()) host->Close();
        Global::ResetForTests();
        Kestrune::LuaHelper::SetManagers(nullptr);
        mvc::Facade::RemoveCore(Pellorin::BBKeys::AppFacade);
        Pellorin::Blackboard::ResetForTests();
    }

    // Empties the whole Blackboard, not just the facade's key; the facade's core stays registered
    // until the destructor removes it.
    void RemoveFacade() { Pellorin::Blackboard::ResetForTests(); }

    template <typename T>
    void Cache(const std::string& package, const std::string& name, std::shared_ptr<T> asset,
               engine::AssetType kind = engine::AssetType::Data) {
        rm_->AddLoadedAsset(package, name, engine::LoadedAsset::Make(std::move(asset), kind, name));
    }

    // Returns the very object that was cached, so a test can compare it with what the registry
    // hands out.
    std::shared_ptr<Pellorin::Garden::MapSettings> CacheMap(const std::vector<std::string>& rows) {
        auto settings = engine::ScriptableObject::CreateInstance<Pellorin::Garden::MapSettings>();
        settings->map = DrawMap(rows);
        Cache("Settings", "MapSettings", settings);
        return settings;
    }

    // Skeleton data "<building>_SkeletonData" in "MapSpines_<area>" with the
    // given animations (name -> seconds).
    void CacheSkeleton(const std::string& area, const std::string& building,
                       const std::vector<std::pair<std::string, float>>& animations) {
        auto asset = engine::ScriptableObject::CreateInstance<skeleton::SkeletonDataAsset>();
        // Starts as an object, not null, so a building without animations still gets an empty
        // table. For 2_0 at 1 second the result is {"animations": {"2_0": {"duration": 1.0}}}.
        nlohmann::json list = nlohmann::json::object();
        for (const auto& [animation, seconds] : animations) list[animation] = {{"duration", seconds}};
        asset->skeletonJson = {{"animations", list}};
        Cache("MapSpines_" + area, building + "_SkeletonData", asset);
    }

    engine::Transform* Buildings() {
        if (!buildings_) {
            auto scene = engine::GameObject::Create("Scene");
            auto map = engine::GameObject::Create("Map");
            map->transform()->SetParent(scene->transform());
            auto buildings = engine::GameObject::Create("Buildings");
            buildings->transform()->SetParent(map->transform());
            buildings_ = buildings->transform();
        }
        return buildings_;
    }

    engine::Transform* Area(const std::string& area) {
        // An area of that name is reused, so buildings 12 and 13 of area 3 become siblings under
        // one parent.
        if (auto* found = Buildings()->Find(area)) return found;
        auto object = engine::GameObject::Create(area);
        object->transform()->SetParent(Buildings());
        return object->transform();
    }

    // A building object (inactive until Activate) with `parts` skeletal parts
    // "p0".. and `sprites` sprite pieces "s0".. (given to it as its renderers).
    std::shared_ptr<Pellorin::Garden::MapUnit> AddBuilding(const std::string& area, const std::string& id,
                                                           int parts = 0, int sprites = 0) {
        auto object = engine::GameObject::Create(id);
        // Switched off before the unit is added, so MapUnit is never added to an active object.
        // The id is not checked: repeated and non-numeric names are accepted.
        object->SetActive(false);
        object->transform()->SetParent(Area(area));
        auto unit = object->AddComponent<Pellorin::Garden::MapUnit>();
        for (int i = 0; i < parts; ++i) {
            auto part = engine::GameObject::Create("p" + std::to_string(i));
            part->transform()->SetParent(object->transform());
            part->AddComponent<skeleton::SkeletonAnimation>();
            // Added after the animation, so the element never sits on an object without one.
            // Unlike the sprites below, parts are not handed to the unit; they are only its
            // children.
            part->AddComponent<Pellorin::Garden::MapUnitElement>();
        }
        for (int i = 0; i < sprites; ++i) {
            auto piece = engine::GameObject::Create("s" + std::to_string(i));
            piece->transform()->SetParent(object->transform());
            unit->renderers.push_back(piece->AddComponent<render::SpriteRenderer>());
        }
        return unit;
    }

    // Counts log lines of any level, not occurrences: a line holding the text twice counts once.
    int LinesWith(const std::string& text) const {
        int count = 0;
        for (const auto& line : log.Lines())
            if (line.message.find(text) != std::string::npos) ++count;
        return count;
    }

    std::shared_ptr<AssetBundles::ResourceManager> rm_;
    // Null until Buildings() first runs; does not own the transform.
    engine::Transform* buildings_ = nullptr;
};

}  // namespace garden_test
