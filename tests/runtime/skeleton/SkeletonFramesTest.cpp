// Skeletal figures played under the frame driver and drawn from their frame
// sheets into the software renderer.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "runtime/assets/Resources.h"
#include "runtime/engine/Application.h"
#include "runtime/engine/GameObject.h"
#include "runtime/engine/Prefab.h"
#include "runtime/render/SoftwareRenderer.h"
#include "runtime/render/SpriteRenderer.h"
#include "runtime/skeleton/SkeletonAnimation.h"
#include "runtime/skeleton/SkeletonRenderer.h"
#include "runtime/ui/Camera.h"
#include "support/EngineTest.h"
#include "support/ProgramRun.h"
#include "support/SourceTree.h"

namespace {

namespace fs = std::filesystem;
using engine::Color32;
using skeleton::SkeletonAnimation;
using skeleton::TrackEntry;

constexpr Color32 kRed{255, 0, 0, 255};
constexpr Color32 kGreen{0, 255, 0, 255};
constexpr Color32 kBlue{0, 0, 255, 255};
constexpr Color32 kWhite{255, 255, 255, 255};
constexpr Color32 kBlack{0, 0, 0, 255};

bool Same(Color32 a, Color32 b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

std::string Text(Color32 c) {
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," + std::to_string(c.a);
}

// A 100 x 100 screen and a main camera of size 5 at the origin: 10 pixels per
// world unit. Figures use 1 sheet pixel per world unit with the pivot at the
// bottom centre, so a 2 x 2 frame of a figure at (0, 0) covers screen pixels
// 40..59 x 50..69 (blended between its pixels: columns 41 and 58 read one
// sheet pixel each).
class SkeletonFramesTest : public testing_support::EngineTest {
protected:
    SkeletonFramesTest() {
        skeleton::RegisterSkeletonTypes();
        render::RegisterSpriteTypes();
        fs::create_directories(tempDir() / "resources" / "Sheets");
        engine::Application::SetResourcesPath((tempDir() / "resources").string());
        engine::Application::SetScreenSize(100, 100);
        renderer().Clear();
        render::AttachSpritePass(renderer());
        cameraObject = engine::GameObject::Create("Main Camera");
        cameraObject->SetTag("MainCamera");
        cameraObject->AddComponent<ui::Camera>()->orthographicSize_ = 5;
        // "cycle": three 2 x 2 frames red, green, blue at 10 frames a second
        // (0.3 s, looping); "halves": one frame, white on the left, black on
        // the right; "wave": 0.2 s without a sheet.
        WriteSheet("Sheets/cycle", 6, 2, [](int x, int) { return x < 2 ? kRed : x < 4 ? kGreen : kBlue; });
        WriteSheet("Sheets/halves", 2, 2, [](int x, int) { return x == 0 ? kWhite : kBlack; });
    }
    ~SkeletonFramesTest() override {
        renderer().Clear();
        engine::Resources::UnloadUnusedAssets();
    }

    static render::SoftwareRenderer& renderer() { return render::SoftwareRenderer::Instance(); }

    template <typename F>
    void WriteSheet(const std::string& path, int w, int h, F colourAt) {
        engine::Texture2D picture(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) picture.SetPixel(x, y, colourAt(x, y));
        const auto bytes = picture.EncodeToPNG();
        std::ofstream(tempDir() / "resources" / (path + ".png"), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    std::shared_ptr<skeleton::SkeletonDataAsset> FigureData() {
        auto asset = engine::ScriptableObject::CreateInstance<skeleton::SkeletonDataAsset>();
        asset->SetName(skeleton::SkeletonDataAsset::AssetName("tester"));
        asset->skeletonJson = nlohmann::json::parse(R"({
          "skeleton": {"name": "tester", "pixelsPerUnit": 1, "pivot": [0.5, 0]},
          "animations": {
            "cycle": {"sheet": "Sheets/cycle", "frameWidth": 2, "frameHeight": 2, "frameCount": 3, "frameRate": 10},
            "halves": {"sheet": "Sheets/halves", "frameWidth": 2, "frameHeight": 2, "frameCount": 1,
                       "frameRate": 1, "duration": 0},
            "wave": {"duration": 0.2}}})");
        return asset;
    }

    std::shared_ptr<SkeletonAnimation> Figure(const std::string& name, float x, float y) {
        auto object = engine::GameObject::Create(name);
        object->transform()->SetPosition(engine::Vector3(x, y, 0));
        auto figure = object->AddComponent<SkeletonAnimation>();
        figure->skeletonDataAsset = FigureData();
        figure->Initialize(true);
        return figure;
    }

    [[nodiscard]] Color32 At(int x, int y) const { return renderer().frame().GetPixel(x, y); }

    std::shared_ptr<engine::GameObject> cameraObject;
};

TEST_F(SkeletonFramesTest, TrackZeroSetClearLoopAndOnceCompletionsAndTimeScale) {
    auto figure = Figure("walker", 0, 0);
    ASSERT_TRUE(figure->valid());
    std::vector<std::string> completed;
    figure->state()->Complete += [&](TrackEntry& e) { completed.push_back(e.animation().name); };

    figure->loop = true;
    figure->SetAnimationName("cycle");
    const TrackEntry* current = figure->state()->GetCurrent(0);
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(figure->AnimationName(), "cycle");
    EXPECT_TRUE(current->loop());
    RunFrames(35, 0.02f);  // 0.7 s: two passes of 0.3 s
    EXPECT_EQ(completed, (std::vector<std::string>{"cycle", "cycle"}));

    // A once-played animation completes once and stays the current entry.
    completed.clear();
    figure->state()->SetAnimation(0, "wave", false);
    RunFrames(30, 0.02f);
    EXPECT_EQ(completed, (std::vector<std::string>{"wave"}));
    EXPECT_EQ(figure->AnimationName(), "wave");
    EXPECT_FALSE(figure->state()->GetCurrent(0)->loop());

    // The component's time scale: 0.2 s of animation in 0.1 s.
    completed.clear();
    figure->timeScale = 2;
    figure->state()->SetAnimation(0, "wave", false);
    RunFrames(6, 0.02f);
    EXPECT_EQ(completed, (std::vector<std::string>{"wave"}));

    figure->state()->ClearTrack(0);
    EXPECT_EQ(figure->state()->GetCurrent(0), nullptr);
    EXPECT_EQ(figure->AnimationName(), "");
    RunFrames(20, 0.02f);
    EXPECT_EQ(completed.size(), 1u);
    EXPECT_FALSE(log.HasErrorsOrExceptions());
}

TEST_F(SkeletonFramesTest, DrawsTheFrameOfItsAnimationTime) {
    auto figure = Figure("walker", 0, 0);
    figure->state()->SetAnimation(0, "cycle", true);
    // Every 0.05 s step: frame times 0, 0.1, 0.2, then the loop starts over.
    const std::vector<std::pair<int, Color32>> steps = {{0, kRed}, {2, kGreen}, {2, kBlue}, {2, kRed}, {3, kGreen}};
    for (const auto& [frames, colour] : steps) {
        RunFrames(frames, 0.05f);
        renderer().Render();
        SCOPED_TRACE(figure->state()->GetCurrent(0)->trackTime());
        EXPECT_TRUE(Same(At(50, 60), colour)) << Text(At(50, 60));
        // The frame covers 2 x 2 world units above the figure's position.
        EXPECT_TRUE(Same(At(40, 50), colour));
        EXPECT_TRUE(Same(At(59, 69), colour));
        EXPECT_TRUE(Same(At(50, 49), kBlack));
        EXPECT_TRUE(Same(At(50, 70), kBlack));
        EXPECT_TRUE(Same(At(39, 60), kBlack));
    }
    // A once-played animation holds its last frame.
    figure->state()->SetAnimation(0, "cycle", false);
    RunFrames(30, 0.05f);
    renderer().Render();
    EXPECT_TRUE(Same(At(50, 60), kBlue));
    // No track playing, or an animation without a sheet: nothing is drawn.
    figure->state()->SetAnimation(0, "wave", false);
    renderer().Render();
    EXPECT_TRUE(Same(At(50, 60), kBlack));
    figure->state()->ClearTracks();
    renderer().Render();
    EXPECT_TRUE(Same(At(50, 60), kBlack));
    EXPECT_FALSE(log.HasErrorsOrExceptions());
}

TEST_F(SkeletonFramesTest, HalfTurnAboutTheVerticalAxisShowsTheFrameMirrored) {
    auto figure = Figure("walker", 0, 0);
    figure->state()->SetAnimation(0, "halves", true);
    figure->transform()->SetEulerAngles(engine::Vector3(0, 0, 0));
    renderer().Render();
    EXPECT_TRUE(Same(At(41, 60), kWhite));
    EXPECT_TRUE(Same(At(58, 60), kBlack));
    figure->transform()->SetEulerAngles(engine::Vector3(0, 180, 0));
    renderer().Render();
    EXPECT_TRUE(Same(At(41, 60), kBlack));
    EXPECT_TRUE(Same(At(58, 60), kWhite));
}

TEST_F(SkeletonFramesTest, SortingOrderAndColourBlockDecideThePicture) {
    auto back = Figure("back", 0, 0);
    auto front = Figure("front", 0, 0);
    back->state()->SetAnimation(0, "halves", true);   // white on the left half
    front->state()->SetAnimation(0, "cycle", true);   // red
    auto backRenderer = back->renderer();
    auto frontRenderer = front->renderer();
    ASSERT_TRUE(backRenderer && frontRenderer);
    EXPECT_EQ(back->GetComponent<skeleton::SkeletonRenderer>(), backRenderer);

    // Orders set while the renderer's object is inactive hold when it shows again.
    back->gameObject()->SetActive(false);
    backRenderer->SetSortingOrder(5);
    frontRenderer->SetSortingOrder(4);
    back->gameObject()->SetActive(true);
    renderer().Render();
    EXPECT_TRUE(Same(At(41, 60), kWhite));
    backRenderer->SetSortingOrder(3);
    renderer().Render();
    EXPECT_TRUE(Same(At(41, 60), kRed));

    // "_Color" of the front figure at half alpha over the white one; at 0 it is gone.
    render::MaterialPropertyBlock block;
    frontRenderer->GetPropertyBlock(block);
    block.SetColor(render::PropertyToID("_Color"), engine::Color(1, 1, 1, 0.5f));
    frontRenderer->SetPropertyBlock(block);
    renderer().Render();
    const Color32 mixed = At(41, 60);
    EXPECT_NEAR(mixed.r, 255, 1);
    EXPECT_NEAR(mixed.g, 128, 2);
    EXPECT_NEAR(mixed.b, 128, 2);
    EXPECT_NEAR(At(58, 60).r, 128, 2);  // red at half over black
    block.SetColor(render::ColorPropertyID(), engine::Color(1, 1, 1, 0));
    frontRenderer->SetPropertyBlock(block);
    renderer().Render();
    EXPECT_TRUE(Same(At(41, 60), kWhite));

    // Sprites read the same colour block.
    auto spriteObject = engine::GameObject::Create("sprite");
    auto sprite = spriteObject->AddComponent<render::SpriteRenderer>();
    sprite->sprite = "flat";
    sprite->size = {10, 10};
    sprite->SetSortingOrder(10);
    render::MaterialPropertyBlock faded;
    faded.SetColor("_Color", engine::Color(1, 1, 1, 0));
    sprite->SetPropertyBlock(faded);
    renderer().Render();
    EXPECT_TRUE(Same(At(41, 60), kWhite));
    EXPECT_TRUE(Same(At(5, 5), kBlack));
}

TEST_F(SkeletonFramesTest, AFigureHasOneRendererAlsoInCopiesAndPooledTemplates) {
    // Figures from data with and without their renderer written out, and a
    // copy of a live one (a pool's template) that got its renderer when it woke.
    for (const char* renderer : {"", R"(, {"$type": "SkeletonRenderer", "sortingOrder": 7})"}) {
        SCOPED_TRACE(renderer);
        auto prefab = engine::Prefab::FromJson(std::string(R"({"name": "Figure", "components": [
            {"$type": "SkeletonAnimation", "sortingOrder": 7,
             "skeletonDataAsset": {"$type": "SkeletonDataAsset",
                                   "skeletonJson": {"animations": {"wave": {"duration": 1}}}}})") +
                                                   renderer + "]}",
                                               "test figure");
        ASSERT_TRUE(prefab);
        auto made = engine::Object::Instantiate(prefab);
        auto copy = engine::Object::Instantiate(made);
        ASSERT_TRUE(made && copy);
        for (const auto& object : {made, copy}) {
            EXPECT_EQ(object->GetComponents<ui::Renderer>().size(), 1u);
            auto figure = object->GetComponent<SkeletonAnimation>();
            ASSERT_TRUE(figure);
            EXPECT_EQ(figure->renderer(), object->GetComponent<skeleton::SkeletonRenderer>());
            EXPECT_EQ(figure->renderer()->sortingOrder(), 7);
        }
    }
    // A figure made on an inactive object gets its renderer, with the figure's
    // sorting fields, when it is asked for before the object is ever shown.
    auto hidden = engine::GameObject::Create("hidden");
    hidden->SetActive(false);
    auto late = hidden->AddComponent<SkeletonAnimation>();
    late->sortingOrder = 9;
    auto lateRenderer = late->renderer();
    ASSERT_TRUE(lateRenderer);
    EXPECT_EQ(lateRenderer->sortingOrder(), 9);
    hidden->SetActive(true);
    EXPECT_EQ(hidden->GetComponents<skeleton::SkeletonRenderer>().size(), 1u);
}

// Counts the visibility messages its object is sent.
class VisibilityLog final : public engine::Behaviour {
public:
    VisibilityLog() {
        RegisterMessage("OnBecameVisible", [this] { events.push_back(true); });
        RegisterMessage("OnBecameInvisible", [this] { events.push_back(false); });
    }
    std::vector<bool> events;
};

TEST_F(SkeletonFramesTest, VisibilityFollowsTheCameraViewOverTheRendererBounds) {
    auto figure = Figure("walker", 0, 0);
    figure->state()->SetAnimation(0, "cycle", true);
    auto seen = figure->gameObject()->AddComponent<VisibilityLog>();
    auto spriteObject = engine::GameObject::Create("sprite");
    spriteObject->transform()->SetPosition(engine::Vector3(20, 0, 0));
    auto sprite = spriteObject->AddComponent<render::SpriteRenderer>();
    sprite->sprite = "flat";
    auto spriteSeen = spriteObject->AddComponent<VisibilityLog>();

    RunFrames(1);
    EXPECT_TRUE(figure->renderer()->isVisible());
    EXPECT_FALSE(sprite->isVisible());
    EXPECT_EQ(seen->events, (std::vector<bool>{true}));
    EXPECT_TRUE(spriteSeen->events.empty());

    // The view is x -5..5 around the camera; the figure spans x -1..1, the sprite 19.5..20.5.
    const std::vector<std::pair<float, std::pair<bool, bool>>> moves = {
        {5.9f, {true, false}},   // the view's left edge at 0.9 still meets the figure
        {6.1f, {false, false}},  // past it
        {15.0f, {false, true}},  // the sprite's left edge at 19.5 is inside 10..20
        {0.0f, {true, false}},
    };
    for (const auto& [x, expected] : moves) {
        SCOPED_TRACE(x);
        cameraObject->transform()->SetPosition(engine::Vector3(x, 0, 0));
        RunFrames(1);
        EXPECT_EQ(figure->renderer()->isVisible(), expected.first);
        EXPECT_EQ(sprite->isVisible(), expected.second);
    }
    EXPECT_EQ(seen->events, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(spriteSeen->events, (std::vector<bool>{true, false}));

    // A renderer that shows nothing or is disabled is not seen; a camera that
    // does not show the object's layer does not see it.
    figure->state()->ClearTrack(0);
    RunFrames(1);
    EXPECT_FALSE(figure->renderer()->isVisible());
    figure->state()->SetAnimation(0, "cycle", true);
    RunFrames(1);
    EXPECT_TRUE(figure->renderer()->isVisible());
    cameraObject->GetComponent<ui::Camera>()->cullingMask_ = ~(1 << 8);
    figure->gameObject()->SetLayer(8);
    RunFrames(1);
    EXPECT_FALSE(figure->renderer()->isVisible());
    EXPECT_EQ(seen->events, (std::vector<bool>{true, false, true, false, true, false}));
}

}  // namespace

namespace {

// The placeholder sheets of tools/skeleton-sheets draw a building and a
// character the runtime can load and show: a scene snapshot shows the
// building's wall and the character's shirt where they stand, and the
// character turned half way shows its art mirrored.
TEST_F(SkeletonFramesTest, GeneratedPlaceholderFiguresLoadAndShowInASnapshot) {
    const std::string tool = testing_support::ContentDir() + "/../tools/skeleton-sheets/generate.py";
    const auto run = testing_support::RunShell("python3 '" + tool + "' --out '" +
                                               (tempDir() / "resources" / "Skel").string() + "' --prefix Skel");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    engine::Application::SetScreenSize(400, 300);
    cameraObject->GetComponent<ui::Camera>()->orthographicSize_ = 150;  // 1 pixel per world unit

    auto place = [](const std::string& asset, const std::string& animation, float x, float y) {
        auto object = engine::GameObject::Create(asset);
        object->transform()->SetPosition(engine::Vector3(x, y, 0));
        auto figure = object->AddComponent<SkeletonAnimation>();
        figure->skeletonDataAsset = engine::Resources::Load<skeleton::SkeletonDataAsset>(asset);
        figure->Initialize(true);
        EXPECT_TRUE(figure->valid()) << asset;
        if (figure->valid()) {
            EXPECT_TRUE(figure->state()->SetAnimation(0, animation, true)) << animation;
        }
        return figure;
    };
    auto building = place("Skel/1_SkeletonData", "2_0", -100, -100);
    auto walker = place("Skel/walker_SkeletonData", "walk", 100, -100);
    const std::vector<std::string> walkerAnimations = {"walk", "walk_back", "idle", "idle_back", "idle_45",
                                                       "idle_back_45", "wave"};
    for (const auto& name : walkerAnimations)
        EXPECT_NE(walker->state()->data()->FindAnimation(name), nullptr) << name;
    RunFrames(3);
    renderer().Render();
    // Screen centre (200, 150) is world (0, 0): the building's wall stands on
    // its bottom centre at (100, 50), the walker's shirt at about (300, 85).
    const Color32 wall = At(100 - 25, 50 + 10);
    EXPECT_TRUE(Same(wall, Color32{225, 200, 150, 255})) << Text(wall);
    const Color32 shirt = At(300, 50 + 35);
    EXPECT_TRUE(Same(shirt, Color32{70, 140, 90, 255})) << Text(shirt);
    // The walker's art leans right (its raised arm side); mirrored it leans left.
    auto shirtColumns = [&] {
        int left = 0, right = 0;
        for (int x = 270; x < 330; ++x)
            for (int y = 50; y < 130; ++y)
                if (Same(At(x, y), Color32{70, 140, 90, 255})) (x < 300 ? left : right) += 1;
        return std::pair(left, right);
    };
    walker->state()->SetAnimation(0, "idle_45", true);
    renderer().Render();
    const auto [left, right] = shirtColumns();
    walker->transform()->SetEulerAngles(engine::Vector3(0, 180, 0));
    renderer().Render();
    const auto [mirroredLeft, mirroredRight] = shirtColumns();
    EXPECT_LT(left, right);
    EXPECT_EQ(mirroredLeft, right);
    EXPECT_EQ(mirroredRight, left);
    EXPECT_FALSE(log.HasErrorsOrExceptions());
}

}  // namespace
