/*
 * Checks a score bar that fills towards the three-star score, lights a star marker at each
 * threshold and plays a sound for newly won stars. The fixture builds a level and a bar by hand,
 * then the tests change the static score and run a frame so that the bar picks it up. Which stars
 * have already sounded is kept in a static record that outlives a bar's reset, so the fixture
 * clears it and the score before and after each test.
 */
#include <gtest/gtest.h>

#include "match3/Match3Fixture.h"
#include "match3/presentation/ProgressBarScript.h"
#include "match3/presentation/SoundTestSupport.h"
#include "runtime/ui/Sprite.h"

namespace {

using Corvela::LevelManager;
using Corvela::ProgressBarScript;

// A level with stars at 100, 200 and 300 points and a bar 300 pixels wide with its three markers.
class ProgressBarTest : public match3_test::Match3Test {
protected:
    ProgressBarTest() {
        ProgressBarScript::starsAwarded = {};
        LevelManager::Score = 0;
        Build({"EEE", "...", "..."});
        level->levelData->star1 = 100;
        level->levelData->star2 = 200;
        level->levelData->star3 = 300;
        sound = match3_test::MakeSoundBase();
        sound->getStarIngr = match3_test::TestClip("star");

        auto barObject = engine::GameObject::Create("ProgressBar");
        // The object stays inactive until its width, markers and star list are in place, so the
        // bar is not switched on half built.
        barObject->SetActive(false);
        auto sprite = barObject->AddComponent<ui::Sprite>();
        sprite->SetWidth(300);
        bar = barObject->AddComponent<ProgressBarScript>();
        for (int i = 0; i < 3; ++i) {
            auto marker = engine::GameObject::Create("Star" + std::to_string(i + 1));
            marker->transform()->SetParent(barObject->transform(), false);
            // The height of 12 is there to be kept: placing the markers may change x but not y.
            marker->transform()->SetLocalPosition(engine::Vector3(0, 12, 0));
            auto lit = engine::GameObject::Create("Lit");
            lit->transform()->SetParent(marker->transform(), false);
            markers.push_back(marker);
            bar->stars.push_back(marker);
        }
        barObject->SetActive(true);
        bar->InitBar();
    }
    ~ProgressBarTest() override {
        LevelManager::Score = 0;
        ProgressBarScript::starsAwarded = {};
    }

    // Reads the marker's first child, so the lit picture has to be the first thing parented to a
    // marker.
    [[nodiscard]] bool Lit(int i) const { return markers[static_cast<std::size_t>(i)]->transform()->GetChild(0)->gameObject()->activeSelf(); }
    // Setting the score does nothing to the bar by itself; the frame is what makes it read the new
    // value.
    void Score(int score) {
        LevelManager::Score = score;
        RunFrames(1);
    }

    std::shared_ptr<Corvela::SoundBase> sound;
    std::shared_ptr<ProgressBarScript> bar;
    std::vector<std::shared_ptr<engine::GameObject>> markers;
};

TEST_F(ProgressBarTest, MarkersSitAtTheirThresholdsAndStartDark) {
    // Positions count from the middle of the bar: 300 * 100 / 300 - 150 = -50 for the first star,
    // and 50 for the second.
    EXPECT_FLOAT_EQ(markers[0]->transform()->localPosition().x, 300.0f * 100 / 300 - 150);
    EXPECT_FLOAT_EQ(markers[1]->transform()->localPosition().x, 300.0f * 200 / 300 - 150);
    EXPECT_FLOAT_EQ(markers[0]->transform()->localPosition().y, 12);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(Lit(i));
    EXPECT_EQ(bar->fill(), 0);
}

TEST_F(ProgressBarTest, FillFollowsTheScoreAndIsFullFromTheThreeStarScore) {
    // The order of the rows matters. The last one drops the score from 450 to 299, so the fill
    // falls back below 1 while the third star, lit earlier, must stay lit.
    const struct {
        int score;
        float fill;
    } cases[] = {{0, 0}, {150, 0.5f}, {300, 1}, {450, 1}, {299, 299.0f / 300}};
    for (const auto& c : cases) {
        Score(c.score);
        EXPECT_FLOAT_EQ(bar->fill(), c.fill) << c.score;
    }
    EXPECT_TRUE(Lit(0));
    EXPECT_TRUE(Lit(1));
    EXPECT_TRUE(Lit(2)) << "a star once lit stays lit";
}

TEST_F(ProgressBarTest, StarSoundOnlyTheFirstTimeInARun) {
    Score(150);
    EXPECT_TRUE(Lit(0));
    EXPECT_FALSE(Lit(1));
    EXPECT_EQ(match3_test::Started(*sound), 1);
    Score(160);
    EXPECT_EQ(match3_test::Started(*sound), 1) << "a lit star plays nothing";
    // The next level of the run: the stars go dark and light again without their sound.
    bar->InitBar();
    // InitBar darkens the stars but leaves the record of awarded ones, which is why the sound
    // count stays at 1 when 150 is reached again.
    EXPECT_FALSE(Lit(0));
    Score(150);
    EXPECT_TRUE(Lit(0));
    EXPECT_EQ(match3_test::Started(*sound), 1);
    // One jump from 150 to 300 passes two thresholds in the same frame, and both sounds start: 1 +
    // 2 = 3.
    Score(300);
    EXPECT_EQ(match3_test::Started(*sound), 3) << "stars 2 and 3 are new";
}

TEST_F(ProgressBarTest, IsFullResetsAndAddValueAdds) {
    LevelManager::Score = 0;
    // No frame runs in this test, so the score cannot overwrite the fill set by hand.
    bar->UpdateDisplay(0.25f);
    bar->AddValue(0.5f);
    EXPECT_FLOAT_EQ(bar->fill(), 0.75f);
    EXPECT_FALSE(bar->IsFull());
    bar->AddValue(0.5f);
    // IsFull is more than a query: when it answers true it also empties the bar, so the second
    // call answers false.
    EXPECT_TRUE(bar->IsFull());
    EXPECT_EQ(bar->fill(), 0);
    EXPECT_FALSE(bar->IsFull());
}

TEST_F(ProgressBarTest, LevelWithoutAThreeStarScoreShowsAFullBar) {
    // With a three-star score of 0 there is nothing to divide by, and the bar is expected full
    // even at score 0.
    level->levelData->star3 = 0;
    Score(0);
    EXPECT_FLOAT_EQ(bar->fill(), 1);
}

}  // namespace
