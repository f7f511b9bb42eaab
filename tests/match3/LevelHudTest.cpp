// The level scene's HUD bar: shown while a level is played, its labels follow
// the level (limit word and value, level number), a time level counts down
// through it once a second, and the score bar follows the score.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "match3/FieldBoard.h"
#include "match3/LevelData.h"
#include "match3/LevelManager.h"
#include "match3/LevelSceneFixture.h"
#include "match3/Match3Resources.h"
#include "match3/Square.h"
#include "match3/presentation/ProgressBarScript.h"
#include "runtime/engine/GameObject.h"
#include "runtime/engine/PlayerPrefs.h"
#include "runtime/engine/SceneManager.h"
#include "runtime/engine/Transform.h"
#include "runtime/render/SpriteRenderer.h"
#include "runtime/ui/Camera.h"
#include "runtime/ui/Label.h"
#include "runtime/ui/UIInput.h"
#include "support/CapturedLog.h"

using namespace Corvela;

namespace {

class LevelHudTest : public match3_test::LevelSceneTest {
protected:
    // Loads the level scene for level `number` and runs it until the level is played.
    LevelManager* Enter(int number) {
        engine::PlayerPrefs::SetInt("OpenLevel", number);
        EXPECT_TRUE(engine::SceneManager::LoadScene("Match3Game"));
        RunFrames(1);
        LevelManager* level = LevelManager::THIS;
        EXPECT_NE(level, nullptr);
        if (!level) return nullptr;
        EXPECT_TRUE(RunUntil([&] {
            const GameState state = level->gameStatus();
            return state == GameState::Tutorial || state == GameState::Playing;
        }, 1200));
        if (level->gameStatus() != GameState::Playing) level->SetGameStatus(GameState::Playing);
        return level;
    }

    static std::string Text(const std::string& path) {
        auto object = engine::GameObject::Find("/Level");
        if (!object) return "<no HUD>";
        engine::Transform* child = object->transform()->Find(path);
        if (!child) return "<no " + path + ">";
        auto label = child->owner()->GetComponent<ui::Label>();
        return label ? label->text() : "<no label>";
    }

    testing_support::CapturedLog log;
};

TEST_F(LevelHudTest, ShowsTheMovesLevelsNumbersWhilePlayed) {
    LevelManager* level = Enter(1);
    ASSERT_NE(level, nullptr);
    auto hud = engine::GameObject::Find("/Level");
    ASSERT_NE(hud, nullptr);
    EXPECT_TRUE(hud->activeSelf());
    RunFrames(40);  // the labels refresh every half second
    EXPECT_EQ(Text("MovesWord"), "Moves");
    EXPECT_EQ(Text("Limit"), std::to_string(level->levelData->limit));
    EXPECT_EQ(Text("Level"), "1");
    auto limit = hud->transform()->Find("Limit")->owner()->GetComponent<ui::Label>();
    EXPECT_EQ(limit->effectStyle(), ui::Label::Effect::Outline);
    EXPECT_NE(limit->effectColor(), engine::Color::white());

    // Five moves left: the label sends its alert to the analytics, which reads the game's settings,
    // and its outline turns white.
    level->levelData->limit = 5;
    RunFrames(40);
    EXPECT_EQ(Text("Limit"), std::to_string(level->levelData->limit));
    EXPECT_EQ(limit->effectColor(), engine::Color::white());
    // Back to the map, the bar goes with the level.
    level->EnableMap(true);
    EXPECT_FALSE(hud->activeSelf());
    // The scene runs without the Lua host here, so only its calls may complain.
    EXPECT_EQ(log.UnexpectedErrors("the Lua host is not running"), std::vector<std::string>{});
}

// A win stores the next level to open at once; the bar still shows the level
// that was played while its completion panel is up.
TEST_F(LevelHudTest, TheLevelNumberStaysOnThePlayedLevelWhileItsResultIsShown) {
    LevelManager* level = Enter(5);
    ASSERT_NE(level, nullptr);
    RunFrames(40);
    EXPECT_EQ(Text("Level"), "5");
    level->stars = std::max(level->stars, 1);
    level->SetGameStatus(GameState::PreWinAnimations);
    auto complete = engine::GameObject::Find("/CanvasGlobal")->transform()->Find("MenuComplete");
    ASSERT_NE(complete, nullptr);
    ASSERT_TRUE(RunUntil([&] { return complete->owner()->activeSelf(); }, 3000));
    EXPECT_EQ(engine::PlayerPrefs::GetInt("OpenLevel"), 6);
    RunFrames(40);  // the labels refresh every half second
    EXPECT_EQ(Text("Level"), "5");
}

TEST_F(LevelHudTest, TimeLevelCountsDownOnceASecondThroughItsLimitLabel) {
    LevelManager* level = Enter(12);
    ASSERT_NE(level, nullptr);
    ASSERT_EQ(level->levelData->limitType, LIMIT::TIME);
    const int start = level->levelData->limit;
    // Ten seconds of play, with no move made.
    RunFrames(600);
    const int now = level->levelData->limit;
    EXPECT_GE(start - now, 9);
    EXPECT_LE(start - now, 11);
    RunFrames(40);
    // The label refreshes twice a second, so it may still show the second before.
    const int left = level->levelData->limit;
    const auto clock = [](int seconds) { return fmt::format("{:02}:{:02}", seconds / 60, seconds % 60); };
    const std::string shown = Text("Limit");
    EXPECT_TRUE(shown == clock(left) || shown == clock(left + 1)) << shown << " with " << left << " s left";
    EXPECT_EQ(Text("MovesWord"), "Time");
    // The scene runs without the Lua host here, so only its calls may complain.
    EXPECT_EQ(log.UnexpectedErrors("the Lua host is not running"), std::vector<std::string>{});
}

TEST_F(LevelHudTest, ScoreBarFollowsTheScoreUpToTheThreeStarMark) {
    LevelManager* level = Enter(1);
    ASSERT_NE(level, nullptr);
    ProgressBarScript* bar = ProgressBarScript::Instance;
    ASSERT_NE(bar, nullptr);
    const int star3 = level->levelData->star3;
    ASSERT_GT(star3, 0);
    struct Case {
        int score;
        float fill;
        bool firstStar;
    };
    for (const Case& c : {Case{0, 0.0f, false}, Case{star3 / 2, 0.5f, level->levelData->star1 <= star3 / 2},
                          Case{star3 * 2, 1.0f, true}}) {
        LevelManager::Score = c.score;
        RunFrames(1);
        EXPECT_NEAR(bar->fill(), c.fill, 0.01f) << "score " << c.score;
        auto star = engine::GameObject::Find("/Level")->transform()->Find("ScoreBar/Star1/Reached");
        ASSERT_NE(star, nullptr);
        EXPECT_EQ(star->owner()->activeSelf(), c.firstStar) << "score " << c.score;
    }
}

// The failure word comes a second into the failure, and its animation hides it
// again, each time the level fails.
TEST_F(LevelHudTest, TheFailureWordShowsAndHidesItselfEachTime) {
    LevelManager* level = Enter(1);
    ASSERT_NE(level, nullptr);
    auto word = engine::GameObject::Find("/Level")->transform()->Find("FailedWord");
    ASSERT_NE(word, nullptr);
    for (int failure = 0; failure < 2; ++failure) {
        SCOPED_TRACE(failure);
        level->SetGameStatus(GameState::Playing);
        level->SetGameStatus(GameState::PreFailed);
        EXPECT_FALSE(word->owner()->activeSelf());
        EXPECT_TRUE(RunUntil([&] { return word->owner()->activeSelf(); }, 90));
        EXPECT_TRUE(RunUntil([&] { return !word->owner()->activeSelf(); }, 120));
    }
    EXPECT_FALSE(log.HasContaining("FailedWord"));
}

// The praise words a combo shows and the notice before a regeneration are in
// the scene, and each hides itself when its animation ends.
TEST_F(LevelHudTest, ThePraiseWordsAndTheNoMatchesNoticeHideThemselves) {
    LevelManager* level = Enter(1);
    ASSERT_NE(level, nullptr);
    ASSERT_EQ(level->gratzWords.size(), 3u);
    std::vector<std::weak_ptr<engine::GameObject>> words = level->gratzWords;
    words.push_back(level->NoMoreMatches);
    for (const auto& weak : words) {
        auto word = weak.lock();
        ASSERT_NE(word, nullptr);
        EXPECT_FALSE(word->activeSelf());
        word->SetActive(true);
        RunFrames(60);
        EXPECT_TRUE(word->activeSelf()) << word->name() << " went before its animation ended";
        EXPECT_TRUE(RunUntil([&] { return !word->activeSelf(); }, 60)) << word->name();
    }
}

// The win finale's pieces are content: the trail flying to each piece and the
// skip offer.
TEST_F(LevelHudTest, TheWinFinalesTemplatesAreThere) {
    LevelManager* level = Enter(1);
    ASSERT_NE(level, nullptr);
    ASSERT_NE(level->winTrail, nullptr);
    auto trail = engine::Object::Instantiate(level->winTrail);
    ASSERT_NE(trail, nullptr);
    EXPECT_NE(trail->GetComponent<render::SpriteRenderer>(), nullptr);
    EXPECT_NE(Match3Resources::LoadPrefab("Prefabs/TapToSkip"), nullptr);
}

// A win trail starts on the screen where the moves counter is shown, though
// the counter is a UI label and the trail flies in the board's world.
TEST_F(LevelHudTest, WinTrailsStartAtTheMovesCounter) {
    LevelManager* level = Enter(1);
    ASSERT_NE(level, nullptr);
    ASSERT_NE(level->movesTransform, nullptr);
    level->levelData->limit = 3;
    level->SetGameStatus(GameState::PreWinAnimations);
    std::shared_ptr<render::SpriteRenderer> trail;
    for (const auto& sprite : engine::Object::FindObjectsOfType<render::SpriteRenderer>())
        if (sprite->sprite == "win_trail") trail = sprite;
    ASSERT_NE(trail, nullptr);
    auto camera = engine::GameObject::Find("Main Camera")->GetComponent<ui::Camera>();
    const engine::Vector3 trailOnScreen = camera->WorldToScreenPoint(trail->transform()->position());
    const engine::Vector3 counterOnScreen = ui::UIInput::ScreenPointOf(*level->movesTransform->gameObject());
    EXPECT_NEAR(trailOnScreen.x, counterOnScreen.x, 2.0f);
    EXPECT_NEAR(trailOnScreen.y, counterOnScreen.y, 2.0f);
}

// A score popup shows over the piece that scored, in the piece's colour, on the
// UI layer's score canvas, and goes after 0.3 s.
TEST_F(LevelHudTest, ScorePopupsShowOverTheirPieceAndGo) {
    LevelManager* level = Enter(1);
    ASSERT_NE(level, nullptr);
    ASSERT_TRUE(level->showPopupScores);
    auto canvas = engine::GameObject::Find("/Level")->transform()->Find("CanvasScore");
    ASSERT_NE(canvas, nullptr);
    const engine::Vector3 piece = level->field()->GetSquare(3, 3)->transform()->position();
    level->ShowPopupScore(50, piece, 2);
    ASSERT_EQ(canvas->childCount(), 1);
    engine::Transform* popup = canvas->GetChild(0);
    auto label = popup->owner()->GetComponent<ui::Label>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "50");
    EXPECT_EQ(label->color(), level->scoresColors.at(2));
    EXPECT_EQ(label->effectColor(), level->scoresColorsOutline.at(2));
    auto board = engine::GameObject::Find("Main Camera")->GetComponent<ui::Camera>();
    auto ui = ui::Camera::FindCameraForLayer(canvas->owner()->layer());
    const engine::Vector3 pieceOnScreen = board->WorldToScreenPoint(piece);
    const engine::Vector3 popupOnScreen = ui->WorldToScreenPoint(popup->position());
    EXPECT_NEAR(popupOnScreen.x, pieceOnScreen.x, 2.0f);
    EXPECT_NEAR(popupOnScreen.y, pieceOnScreen.y, 2.0f);
    RunFrames(30);
    EXPECT_EQ(canvas->childCount(), 0);
}

}  // namespace
