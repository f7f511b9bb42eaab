// Buildings: set-up from their names, the saved state applied at start,
// sprite pieces per state, skeletal parts with their action chains, the
// staggered start of a multi-part building and completion callbacks that
// answer exactly once.
#include "garden/actors/MapUnit.h"

#include <gtest/gtest.h>

#include "garden/actors/MapUnitElement.h"
#include "garden/scene/GardenFixture.h"
#include "runtime/assets/TextAsset.h"
#include "runtime/assets/Texture2D.h"
#include "runtime/skeleton/AnimationState.h"

namespace garden_test {
namespace {

using Pellorin::Garden::BuildingAnimationType;
using Pellorin::Garden::BuildingSplicingType;
using Pellorin::Garden::BuildingState;
using Pellorin::Garden::MapUnit;
using Pellorin::Garden::MapUnitElement;

// Idle loops; the others play once in the seconds given.
const std::vector<std::pair<std::string, float>> kAnimations{
    {"2_0", 1.0f}, {"2_1", 0.25f}, {"2_2", 0.25f}, {"2_3", 1.0f},  // ordinary: idle, click, choose, select
    {"3_0", 1.0f}, {"3_5", 0.5f},                                  // style one: idle, create
    {"4_0", 1.0f}, {"4_4", 0.5f}, {"4_6", 0.25f},                  // style two: idle, change, destroy
};

// The saved state, the assets and the options must be in place before a building is activated,
// because activation and the first frame after it are what read them. Tests that need other
// conditions set them up before calling StartedBuilding.
class MapUnitTest : public GardenTest {
protected:
    // Building 12 of area 3 with skeletal parts, started and idle in its state.
    std::shared_ptr<MapUnit> StartedBuilding(int parts, BuildingState state = BuildingState::Ordinary,
                                             std::vector<Pellorin::Garden::MapUnitAnimationOption> options = {}) {
        // The skeleton is cached before the object becomes active; the start then finds its
        // animations and the parts come up playing idle.
        CacheSkeleton("3", "12", kAnimations);
        auto unit = AddBuilding("3", "12", parts);
        unit->state = state;
        // One child alone would make it a sliced building ("<state>_<action>_p0").
        if (parts == 1) unit->type = BuildingSplicingType::Single;
        unit->animationOptions = std::move(options);
        unit->gameObject()->SetActive(true);
        // Activation alone does the set-up; the idle animation is checked only after this frame
        // has let the building start.
        RunFrames(1);
        return unit;
    }

    // Gives a readable placeholder when the element has no current entry, so a failed comparison
    // prints text instead of dereferencing null.
    static std::string Playing(const std::shared_ptr<MapUnitElement>& element) {
        auto* entry = element->GetAnimation();
        return entry ? entry->animation().name : "<nothing>";
    }
    // Names come in the order of the building's elements, so a comparison also shows which part
    // differs.
    std::vector<std::string> AllPlaying(const std::shared_ptr<MapUnit>& unit) {
        std::vector<std::string> names;
        for (const auto& element : unit->elements) names.push_back(Playing(element));
        return names;
    }
};

TEST_F(MapUnitTest, SetUpReadsIdAreaAndFramingFromTheObject) {
    auto unit = AddBuilding("3", "12");
    // The position is set before activation because set-up copies it into cameraPosition. No frame
    // is run here: the values must be there as soon as the object is active.
    unit->transform()->SetPosition({40, -25, 0});
    unit->gameObject()->SetActive(true);
    EXPECT_EQ(unit->id, 12);
    EXPECT_EQ(unit->area, MapArea::Uptown);
    EXPECT_EQ(unit->cameraPosition, engine::Vector2(40, -25));
    EXPECT_TRUE(unit->setUpValid());

    auto framed = AddBuilding("3", "13");
    // A camera position given beforehand survives set-up; only a building without one takes its
    // own position.
    framed->cameraPosition = {5, 6};
    framed->gameObject()->SetActive(true);
    EXPECT_EQ(framed->cameraPosition, engine::Vector2(5, 6));

    // A name that is not a number leaves the building in place but marks its set-up as invalid and
    // logs one line.
    auto unnamed = AddBuilding("3", "tower");
    unnamed->gameObject()->SetActive(true);
    EXPECT_FALSE(unnamed->setUpValid());
    EXPECT_EQ(LinesWith("\"tower\" is not named with a number"), 1);
}

TEST_F(MapUnitTest, SplicingTypeComesFromTheChildren) {
    struct Case {
        std::vector<int> grandchildren;  // one entry per child
        BuildingSplicingType expected;
    };
    // The number of children picks single or multiple, and grandchildren decide slicing among
    // several: {0, 0} is Multiple, while {1, 0}, with one grandchild under the first child, is
    // MultipleSlicing. A lone child is already slicing, even with nothing below it.
    const std::vector<Case> cases{{{}, BuildingSplicingType::Single},
                                  {{0}, BuildingSplicingType::SingleSlicing},
                                  {{0, 0}, BuildingSplicingType::Multiple},
                                  {{1, 0}, BuildingSplicingType::MultipleSlicing}};
    // Each case gets its own id, 30 to 33, so the buildings do not share a name.
    int id = 30;
    for (const auto& c : cases) {
        auto unit = AddBuilding("3", std::to_string(id++));
        for (int grandchildren : c.grandchildren) {
            auto child = engine::GameObject::Create("c");
            child->transform()->SetParent(unit->transform());
            for (int i = 0; i < grandchildren; ++i)
                engine::GameObject::Create("g")->transform()->SetParent(child->transform());
        }
        // The children are attached by now; the type is worked out at activation and checked
        // without running a frame.
        unit->gameObject()->SetActive(true);
        EXPECT_EQ(unit->type, c.expected) << c.grandchildren.size();
    }
}

TEST_F(MapUnitTest, SpritePiecesLoadTheirStatesPictureFromTheAreasAtlas) {
    // The two threes mean different things: MapAtlas_3 follows the area, while the 3 in s0_3
    // follows the state, here StyleOne. The number after the s is the index of the piece.
    auto picture = std::make_shared<engine::Texture2D>(2, 2);
    picture->name = "s0_3";
    Cache("MapAtlas_3", "s0_3", picture, engine::AssetType::Picture);
    // An asset of the right name but the wrong type. Unlike a missing asset, which leaves the
    // sprite untouched, this one does not let the old sprite stay.
    Cache("MapAtlas_3", "s1_3", std::make_shared<engine::TextAsset>("s1_3", std::string_view("not a picture")),
          engine::AssetType::Text);
    Global::SetBuildingState(12, BuildingState::StyleOne);
    auto unit = AddBuilding("3", "12", 0, 3);
    unit->renderers[1]->sprite = "old";
    unit->renderers[2]->sprite = "kept";  // "s2_3" is not there: left as it was
    unit->gameObject()->SetActive(true);
    RunFrames(1);
    EXPECT_EQ(unit->type, BuildingSplicingType::Multiple);
    EXPECT_EQ(unit->renderers[0]->sprite, "s0_3");
    EXPECT_EQ(unit->renderers[1]->sprite, "");
    EXPECT_EQ(unit->renderers[2]->sprite, "kept");
}

TEST_F(MapUnitTest, StartShowsTheSavedStateAndATornDownBuildingLeavesTheRegistry) {
    // StartedBuilding sets the state to Ordinary, so idling in 4_0 rather than 2_0 proves that the
    // saved state wins at start.
    Global::SetBuildingState(12, BuildingState::StyleTwo);
    auto unit = StartedBuilding(2);
    EXPECT_EQ(AllPlaying(unit), (std::vector<std::string>{"4_0", "4_0"}));
    EXPECT_TRUE(unit->elements[0]->GetAnimation()->loop());
    EXPECT_EQ(Global::GetBuilding(12), unit);

    // Going idle as Destroyed removes the object itself. The frame in between lets the removal
    // take effect before the registry is asked again.
    unit->Idle(BuildingState::Destroyed);
    RunFrames(1);
    EXPECT_TRUE(unit->destroyed());
    EXPECT_EQ(Global::GetBuilding(12), nullptr);
}

TEST_F(MapUnitTest, ClickReturnsToIdleAndChooseGoesOnToSelectWhichClicksLeaveAlone) {
    auto unit = StartedBuilding(1);
    auto part = unit->elements[0];
    unit->Click(*part);
    EXPECT_EQ(Playing(part), "2_1");
    // Twenty frames outlast the 0.25 s click, after which the part falls back to idle without any
    // further call.
    RunFrames(20);
    EXPECT_EQ(Playing(part), "2_0");

    // Choose plays once and then leads on to the looping select animation instead of idle. A click
    // is ignored in both phases; otherwise it would cut the chain short or drop the selection.
    unit->Choose(BuildingState::Ordinary);
    EXPECT_EQ(Playing(part), "2_2");
    unit->Click(*part);
    EXPECT_EQ(Playing(part), "2_2");
    RunFrames(20);
    EXPECT_EQ(Playing(part), "2_3");
    ASSERT_TRUE(part->GetAnimation());
    EXPECT_TRUE(part->GetAnimation()->loop());
    unit->Click(*part);
    EXPECT_EQ(Playing(part), "2_3");
    EXPECT_EQ(unit->GetAnimationType(), BuildingAnimationType::Select);
}

TEST_F(MapUnitTest, StaggeredCreateStartsPartsOneDeltaApartAndAnswersAfterTheLastReturnsToIdle) {
    // The option's last value, 0.1, is the delay between parts. With three parts the starts fall
    // at 0.1, 0.2 and 0.3 s.
    auto unit = StartedBuilding(3, BuildingState::Ordinary, {{BuildingAnimationType::Create, 1.0f, 0.1f}});
    int answered = 0;
    unit->Create(BuildingState::StyleOne, [&] { ++answered; });
    // Every part is hidden at once and waits for its turn, so the old look does not show during
    // the delay.
    for (const auto& element : unit->elements) EXPECT_FALSE(element->gameObject()->activeSelf());
    ASSERT_TRUE(unit->actionTweener());

    // Frames of 0.05 s: part k starts in frame 2 (k + 1).
    std::vector<int> startFrame(3, -1);
    // A negative value marks an event not seen yet; it keeps later frames from overwriting the
    // first sighting, as with startFrame.
    float answeredAt = -1;
    // Thirty frames cover 1.5 s, well past the expected end at 0.8 s, so a second answer would
    // still be counted.
    for (int frame = 1; frame <= 30; ++frame) {
        RunFrames(1, 0.05f);
        for (std::size_t k = 0; k < 3; ++k)
            if (startFrame[k] < 0 && Playing(unit->elements[k]) == "3_5") startFrame[k] = frame;
        if (answered && answeredAt < 0) answeredAt = 0.05f * static_cast<float>(frame);
    }
    EXPECT_EQ(startFrame, (std::vector<int>{2, 4, 6}));
    EXPECT_EQ(answered, 1);
    // The small tolerance absorbs rounding in the frame times.
    EXPECT_GE(answeredAt, 0.8f - 1e-4f);  // the last part's 0.5 s create from 0.3 s
    EXPECT_EQ(AllPlaying(unit), (std::vector<std::string>{"3_0", "3_0", "3_0"}));
    // The tweener is released once the sequence is over, so a non-null one means that a staggered
    // action is still under way.
    EXPECT_EQ(unit->actionTweener(), nullptr);
}

TEST_F(MapUnitTest, CreateWithoutACreateAnimationPlaysTheChange) {
    auto unit = StartedBuilding(2);
    int answered = 0;
    // StyleTwo has a change animation, 4_4, but no 4_5 for create. The fallback applies to all
    // parts, and the callback still waits for the animation to finish.
    unit->Create(BuildingState::StyleTwo, [&] { ++answered; });
    EXPECT_EQ(AllPlaying(unit), (std::vector<std::string>{"4_4", "4_4"}));
    ASSERT_TRUE(RunUntil([&] { return answered == 1; }));
    EXPECT_EQ(AllPlaying(unit), (std::vector<std::string>{"4_0", "4_0"}));
}

TEST_F(MapUnitTest, SpriteBuildingsShowStatesAtOnceAndAnswerAtOnce) {
    // No skeletal parts and one sprite piece. With nothing to play, there is nothing to wait for,
    // so each callback runs inside the call itself.
    auto unit = AddBuilding("3", "12", 0, 1);
    unit->gameObject()->SetActive(true);
    RunFrames(1);
    int answered = 0;
    unit->Destroy(BuildingState::None, [&] { ++answered; });
    EXPECT_EQ(answered, 1);
    EXPECT_FALSE(unit->gameObject()->activeSelf());
    // Changing to a visible state also reactivates the object that the Destroy to None had hidden.
    unit->Change(BuildingState::Ordinary, [&] { ++answered; });
    EXPECT_EQ(answered, 2);
    EXPECT_TRUE(unit->gameObject()->activeSelf());
    unit->Idle(BuildingState::Destroyed);
    RunFrames(1);
    EXPECT_TRUE(unit->destroyed());
}

TEST_F(MapUnitTest, DestroyPlaysTheDestroyAnimationOrHidesAsAPreview) {
    auto unit = StartedBuilding(1, BuildingState::StyleTwo);
    int answered = 0;
    unit->Destroy(BuildingState::StyleTwo, [&] { ++answered; });
    EXPECT_EQ(Playing(unit->elements[0]), "4_6");
    ASSERT_TRUE(RunUntil([&] { return answered == 1; }));
    // Playing the destroy animation does not deactivate the building by itself.
    EXPECT_TRUE(unit->gameObject()->activeSelf());

    // No destroy animation for Ordinary: the part is asked for "0_6", which it lacks.
    unit->Destroy(BuildingState::Ordinary, [&] { ++answered; });
    // The second answer has arrived without a frame being run, since no animation was there to
    // wait for.
    EXPECT_EQ(answered, 2);
}

TEST_F(MapUnitTest, CompletionCallbackRunsOnceAndIsCleared) {
    auto unit = StartedBuilding(1);
    int answered = 0;
    unit->Change(BuildingState::StyleTwo, [&] { ++answered; });
    ASSERT_TRUE(RunUntil([&] { return answered == 1; }));
    // A null callback is allowed. The change plays again although the building already has this
    // state, and its end must not call the callback of the previous change.
    unit->Change(BuildingState::StyleTwo, nullptr);
    EXPECT_EQ(Playing(unit->elements[0]), "4_4");
    RunFrames(60);
    EXPECT_EQ(Playing(unit->elements[0]), "4_0");
    EXPECT_EQ(answered, 1);
}

TEST_F(MapUnitTest, MissingAnimationIsLoggedAndAnswersAtOnce) {
    auto unit = StartedBuilding(2);
    int answered = 0;
    unit->Change(BuildingState::State9, [&] { ++answered; });
    EXPECT_EQ(answered, 1);
    // Each of the two parts reports the missing animation, yet the caller is answered once for the
    // whole building.
    EXPECT_EQ(LinesWith("has no animation \"9_4\""), 2);
    // The parts stay as they were.
    EXPECT_EQ(AllPlaying(unit), (std::vector<std::string>{"2_0", "2_0"}));
    // Further frames must not bring a late second answer.
    RunFrames(60);
    EXPECT_EQ(answered, 1);
}

TEST_F(MapUnitTest, SecondWaitAnswersTheFirstCallerInsteadOfDroppingIt) {
    auto unit = StartedBuilding(1);
    std::vector<std::string> answers;
    unit->Change(BuildingState::StyleTwo, [&] { answers.push_back("first"); });
    // Two frames in, the 0.5 s change is still playing, so the first caller is still waiting when
    // Create takes over.
    RunFrames(2);
    unit->Create(BuildingState::StyleOne, [&] { answers.push_back("second"); });
    // The first callback runs within the Create call, before the second action has finished; the
    // new wait then belongs to the second caller alone.
    EXPECT_EQ(answers, std::vector<std::string>{"first"});
    ASSERT_TRUE(RunUntil([&] { return answers.size() == 2; }));
    EXPECT_EQ(answers, (std::vector<std::string>{"first", "second"}));
    RunFrames(60);
    EXPECT_EQ(answers.size(), 2u);
}

TEST_F(MapUnitTest, WithoutTheFacadeNothingLoads) {
    RemoveFacade();
    // The picture and the skeleton are both cached under the names the buildings would ask for, so
    // only the absent facade can explain that nothing appears.
    auto picture = std::make_shared<engine::Texture2D>(2, 2);
    picture->name = "s0_2";
    Cache("MapAtlas_3", "s0_2", picture, engine::AssetType::Picture);
    auto sprites = AddBuilding("3", "12", 0, 1);
    sprites->state = BuildingState::Ordinary;
    CacheSkeleton("3", "13", kAnimations);
    auto parts = AddBuilding("3", "13", 1);
    parts->state = BuildingState::Ordinary;
    sprites->gameObject()->SetActive(true);
    parts->gameObject()->SetActive(true);
    RunFrames(1);
    EXPECT_EQ(sprites->renderers[0]->sprite, "");
    EXPECT_EQ(Playing(parts->elements[0]), "<nothing>");
}

}  // namespace
}  // namespace garden_test
