#include <gtest/gtest.h>

#include <filesystem>

#include "match3/LevelSceneFixture.h"
#include "match3/Match3Fixture.h"
#include "match3/items/ItemSimple.h"
#include "match3/presentation/BoardPresenter.h"
#include "match3/presentation/OrientationGameCameraHandle.h"
#include "match3/presentation/OrientationListener.h"
#include "runtime/engine/SceneManager.h"
#include "runtime/render/SoftwareRenderer.h"
#include "runtime/render/SpriteRenderer.h"
#include "runtime/ui/Camera.h"
#include "runtime/ui/Renderer.h"

namespace {

namespace fs = std::filesystem;
using Corvela::BoardPresenter;
using engine::Color32;

bool Same(Color32 a, Color32 b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }
constexpr Color32 kBackground{0, 0, 0, 255};

render::SoftwareRenderer& Renderer() { return render::SoftwareRenderer::Instance(); }

// A main camera over the board and the sprite pass on a 400 x 400 screen.
class BoardPresenterTest : public match3_test::Match3Test {
protected:
    BoardPresenterTest() {
        engine::Application::SetScreenSize(400, 400);
        Renderer().Clear();
        render::AttachSpritePass(Renderer());
    }
    ~BoardPresenterTest() override {
        Renderer().Clear();
        render::SpritePictures::SetFolders({"Sprites"});
    }

    void Present(const std::vector<std::string>& rows) {
        Build(rows);
        ASSERT_TRUE(RunUntil([&] { return level->field()->firstFillDone && !level->findMatchesStarted; }, 600));
        auto cameraObject = engine::GameObject::Create("Main Camera");
        cameraObject->SetTag("MainCamera");
        camera = cameraObject->AddComponent<ui::Camera>();
        camera->orthographicSize_ = 3;
        const engine::Vector2 centre = level->field()->GetPosition();
        cameraObject->transform()->SetPosition(engine::Vector3(centre.x, centre.y, -10));
        presenter = engine::GameObject::Create("Board")->AddComponent<BoardPresenter>();
        RunFrames(1);
    }

    [[nodiscard]] Color32 PixelAt(const engine::Vector3& world) const {
        const engine::Vector3 s = camera->WorldToScreenPoint(world);
        return Renderer().frame().GetPixel(static_cast<int>(s.x), static_cast<int>(s.y));
    }

    std::shared_ptr<ui::Camera> camera;
    std::shared_ptr<BoardPresenter> presenter;
};

TEST_F(BoardPresenterTest, PiecesAndSquaresShowTheirPicturesWhereTheyStand) {
    Present({"EEEE", "....", "...."});
    // Flat colours per picture name, so every pixel can be told exactly.
    render::SpritePictures::SetFolders({});
    Renderer().Render();
    for (Corvela::Square* s : level->field()->squaresArray) {
        Corvela::Item* piece = s->GetItem();
        ASSERT_TRUE(piece);
        const std::string picture = BoardPresenter::PieceSprite(*piece);
        EXPECT_EQ(picture, piece->colorableComponent->shownSprite);
        EXPECT_TRUE(Same(PixelAt(s->worldPosition()), render::SpritePictures::FlatColor(picture)))
            << "piece at " << s->col << "," << s->row;
        // Near the square's corner the piece leaves its square's tile showing.
        const float w = level->field()->squareWidth;
        const engine::Vector3 corner = s->worldPosition() + engine::Vector3(w * 0.48f, w * 0.48f, 0);
        EXPECT_TRUE(Same(PixelAt(corner), render::SpritePictures::FlatColor(s->GetSprite()))) << s->col << "," << s->row;
    }
    const auto beside = level->field()->squaresArray.front()->worldPosition() - engine::Vector3(1, 0, 0);
    EXPECT_TRUE(Same(PixelAt(beside), kBackground));
}

TEST_F(BoardPresenterTest, APieceTakesItsNewColourOnTheNextFrame) {
    Present({"EEE", "...", "..."});
    render::SpritePictures::SetFolders({});
    Corvela::Square* s = At(1, 1);
    Corvela::Item* piece = s->GetItem();
    const int other = (piece->color() + 1) % 5;
    piece->colorableComponent->SetColor(other);
    RunFrames(1);
    Renderer().Render();
    EXPECT_TRUE(Same(PixelAt(s->worldPosition()), render::SpritePictures::FlatColor(piece->colorableComponent->shownSprite)));
}

// A blast hides the pictures of the pieces around it before they go; the
// copies go back to the pool as their template made them, so the pieces the
// board takes from it later are seen.
TEST_F(BoardPresenterTest, PiecesWhosePicturesABlastHidComeBackFromThePoolSeen) {
    Present({"EEE", "...", "..."});
    render::SpritePictures::SetFolders({});
    std::vector<std::shared_ptr<engine::GameObject>> gone;
    for (int col = 0; col < 3; ++col) {
        Corvela::Item* piece = At(col, 0)->GetItem();
        ASSERT_TRUE(piece);
        Corvela::Scripts::Items::HidePieceSprites(*piece, true);
        gone.push_back(std::static_pointer_cast<engine::GameObject>(piece->gameObject()));
        piece->DestroyItem(false, false, nullptr, false);
    }
    // The board refills, taking copies from the pool again (these ones, too, when they are first in line).
    ASSERT_TRUE(RunUntil([&] { return !level->findMatchesStarted && level->field()->GetItems().size() == 9u; }, 900));
    RunFrames(60);
    for (const auto& object : gone) {
        engine::Transform* sprite = object->transform()->Find("Sprite");
        ASSERT_NE(sprite, nullptr);
        EXPECT_TRUE(sprite->gameObject()->activeSelf());
        for (const auto& renderer : object->GetComponentsInChildren<ui::Renderer>(true))
            if (renderer->gameObject()->name() != "SelectedMark") EXPECT_TRUE(renderer->enabled()) << renderer->gameObject()->name();
    }
    // The refilled board shows a picture on every square.
    Renderer().Render();
    for (Corvela::Square* s : level->field()->squaresArray) {
        Corvela::Item* piece = s->GetItem();
        ASSERT_TRUE(piece) << s->col << "," << s->row;
        EXPECT_TRUE(Same(PixelAt(s->worldPosition()), render::SpritePictures::FlatColor(BoardPresenter::PieceSprite(*piece))))
            << "piece at " << s->col << "," << s->row;
    }
}

TEST_F(BoardPresenterTest, ShippedPicturesAreDrawn) {
    Present({"EEE", "...", "..."});
    ASSERT_NE(render::SpritePictures::Find("item_01"), nullptr);
    ASSERT_NE(render::SpritePictures::Find("square_light"), nullptr);
    Renderer().Render();
    const Color32 centre = PixelAt(At(1, 1)->worldPosition());
    EXPECT_FALSE(Same(centre, kBackground));
    EXPECT_FALSE(Same(centre, render::SpritePictures::FlatColor(At(1, 1)->GetItem()->colorableComponent->shownSprite)))
        << "the picture, not the stand-in colour";
}

// The shipped match-3 scene with level 1, as a snapshot would show it.
class ShippedBoardSnapshot : public match3_test::LevelSceneTest {
protected:
    ShippedBoardSnapshot() : LevelSceneTest(7) {}
};

TEST_F(ShippedBoardSnapshot, FieldIsCoveredByTheBoardsPictures) {
    engine::Application::SetScreenSize(720, 1280);
    Renderer().Clear();
    render::AttachSpritePass(Renderer());

    ASSERT_TRUE(engine::SceneManager::LoadScene("Match3Game"));
    RunFrames(1);
    ASSERT_TRUE(Corvela::LevelManager::THIS);
    // The scene's own camera, camera fit, orientation reports and board presenter.
    auto camera = render::MainCamera();
    ASSERT_TRUE(camera);
    ASSERT_TRUE(camera->GetComponent<Corvela::OrientationGameCameraHandle>());
    Corvela::OrientationGameCameraHandle::currentOrientation = Corvela::Orientation::Portrait;
    Corvela::LevelManager& level = *Corvela::LevelManager::THIS;
    // The scene's start-up component prepares the stored level (level 1) by itself.
    ASSERT_TRUE(RunUntil([&] { return level.levelLoaded && level.field(); }, 300));
    ASSERT_TRUE(RunUntil([&] { return level.field()->firstFillDone && !level.findMatchesStarted; }, 900));
    // Entering play reports the orientation again, and the camera is fitted during play.
    level.SetGameStatus(Corvela::GameState::Playing);
    Corvela::LevelManager::OnEnterGame();
    RunFrames(30);
    Renderer().Render();

    const engine::Rect field = level.field()->GetFieldRect();
    const engine::Vector3 lo = camera->WorldToScreenPoint({field.xMin(), field.yMin(), 0});
    const engine::Vector3 hi = camera->WorldToScreenPoint({field.xMax(), field.yMax(), 0});
    ASSERT_GT(lo.x, 0);
    ASSERT_LT(hi.x, 720);
    int covered = 0, total = 0;
    for (int y = static_cast<int>(lo.y); y < static_cast<int>(hi.y); y += 3)
        for (int x = static_cast<int>(lo.x); x < static_cast<int>(hi.x); x += 3, ++total)
            if (!Same(Renderer().frame().GetPixel(x, y), kBackground)) ++covered;
    ASSERT_GT(total, 1000);
    EXPECT_GT(covered, total * 9 / 10) << covered << " of " << total;
    std::string error;
    EXPECT_TRUE(Renderer().SavePNG((tempDir() / "board.png").string(), error)) << error;
    if (const char* keep = std::getenv("PELLORIN_KEEP_SNAPSHOT")) fs::copy_file(tempDir() / "board.png", keep, fs::copy_options::overwrite_existing);
    // Without scripts running, only the asks for the player's assets fail (and say so).
    const auto errors = log.UnexpectedErrors("Match2Lua: ");
    EXPECT_TRUE(errors.empty()) << errors.front();
    Renderer().Clear();
    Corvela::Match3Resources::Forget();
}

}  // namespace
