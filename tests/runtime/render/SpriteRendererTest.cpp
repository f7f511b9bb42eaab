/*
 * Renders small scenes of world sprites and reads single pixels back to check place, colour, tint
 * and draw order. The fixture makes a resources folder in a temporary directory, a tagged main
 * camera and a sprite pass on the shared SoftwareRenderer; a test adds sprites, calls Render() and
 * then compares pixels of the frame. Renderer, picture folders and sorting layers are reached
 * through static calls and outlast one test, so they are cleared or set back afterwards.
 */
#include "runtime/render/SpriteRenderer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "runtime/assets/Resources.h"
#include "runtime/engine/Application.h"
#include "runtime/engine/GameObject.h"
#include "runtime/render/SoftwareRenderer.h"
#include "runtime/ui/Camera.h"
#include "runtime/ui/SortingLayer.h"
#include "support/EngineTest.h"

namespace {

namespace fs = std::filesystem;
using engine::Color32;

constexpr Color32 kBackground{0, 0, 0, 255};

bool Same(Color32 a, Color32 b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

struct Overlay final : render::Drawable {
    engine::Rect rect;
    Color32 fill;
    engine::Rect screenRect() const override { return rect; }
    Color32 color() const override { return fill; }
};

// A 100 x 100 screen, a main camera of size 5 at the origin: 10 pixels per world unit.
class SpriteRendererTest : public testing_support::EngineTest {
protected:
    // The renderer is one shared instance, so it is cleared before the sprite pass is attached;
    // clearing afterwards would undo the attachment.
    SpriteRendererTest() {
        fs::create_directories(tempDir() / "resources" / "Sprites");
        engine::Application::SetResourcesPath((tempDir() / "resources").string());
        engine::Application::SetScreenSize(100, 100);
        render::SpritePictures::SetFolders({"Sprites"});
        renderer().Clear();
        render::AttachSpritePass(renderer());
        cameraObject = engine::GameObject::Create("Main Camera");
        cameraObject->SetTag("MainCamera");
        // The size is half the visible height: 5 gives 10 world units over 100 pixels, the scale
        // behind the pixel numbers in the tests.
        cameraObject->AddComponent<ui::Camera>()->orthographicSize_ = 5;
    }
    ~SpriteRendererTest() override {
        renderer().Clear();
        render::SpritePictures::SetFolders({"Sprites"});
        engine::Resources::UnloadUnusedAssets();
    }

    static render::SoftwareRenderer& renderer() { return render::SoftwareRenderer::Instance(); }

    // The picture name also names the object. A name without a file in the folder is fine and
    // gives a flat quad, which most tests here rely on.
    std::shared_ptr<render::SpriteRenderer> Sprite(const std::string& picture, float x, float y, int order = 0) {
        auto object = engine::GameObject::Create(picture);
        object->transform()->SetPosition(engine::Vector3(x, y, 0));
        auto sprite = object->AddComponent<render::SpriteRenderer>();
        sprite->sprite = picture;
        sprite->SetSortingOrder(order);
        return sprite;
    }

    // All 16 pixels share one colour, so a test may probe the drawn sprite anywhere. The temporary
    // stream closes at the end of its statement, so the file is complete on return.
    void WritePicture(const std::string& name, Color32 colour) {
        engine::Texture2D picture(4, 4);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) picture.SetPixel(x, y, colour);
        const auto bytes = picture.EncodeToPNG();
        std::ofstream(tempDir() / "resources" / "Sprites" / (name + ".png"), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    // Rows count upwards from the bottom of the screen, as world y does.
    [[nodiscard]] Color32 At(int x, int y) const { return renderer().frame().GetPixel(x, y); }

    std::shared_ptr<engine::GameObject> cameraObject;
};

TEST_F(SpriteRendererTest, MissingPictureIsAFlatQuadOfItsNameColourAtItsWorldPlace) {
    Sprite("item_03", 2, 1);
    renderer().Render();
    const Color32 flat = render::SpritePictures::FlatColor("item_03");
    // Centre (2, 1) is pixel (70, 60); the quad covers 65..75 x 55..65.
    EXPECT_TRUE(Same(At(70, 60), flat));
    // The quad is one world unit, 10 pixels, wide. Its low edges belong to it and its high edges
    // do not: 65 and 74 are inside, 64 and 75 outside.
    EXPECT_TRUE(Same(At(65, 55), flat));
    EXPECT_TRUE(Same(At(74, 64), flat));
    EXPECT_TRUE(Same(At(64, 60), kBackground));
    EXPECT_TRUE(Same(At(75, 60), kBackground));
    EXPECT_TRUE(Same(At(70, 65), kBackground));
    EXPECT_TRUE(Same(At(50, 50), kBackground));
}

TEST_F(SpriteRendererTest, PictureOfTheFolderIsDrawnTintedAndFollowsTheCamera) {
    WritePicture("gem", {200, 100, 50, 255});
    auto sprite = Sprite("gem", 0, 0);
    // The tint multiplies each channel: green 100 * 0.5 gives 50, with 1 allowed for rounding,
    // while red and blue keep their values.
    sprite->color = engine::Color(1, 0.5f, 1, 1);
    cameraObject->transform()->SetPosition(engine::Vector3(-3, 0, -10));
    renderer().Render();
    // The camera moved 3 units left: the sprite sits 30 pixels right of the centre.
    const Color32 p = At(80, 50);
    EXPECT_EQ(p.r, 200);
    EXPECT_NEAR(p.g, 50, 1);
    EXPECT_EQ(p.b, 50);
    EXPECT_TRUE(Same(At(50, 50), kBackground));
}

TEST_F(SpriteRendererTest, OrderLayersAndTheUIAbove) {
    ui::SortingLayer::SetLayers({"Item"});
    auto low = Sprite("low", 0, 0, 5);
    // 0.3 units shift this quad by 3 pixels to 48..58, while the other covers 45..55. Column 52
    // lies in both and column 46 in the lower one alone.
    auto high = Sprite("high", 0.3f, 0, 1);
    high->SetSortingLayerName("Item");
    auto overlay = std::make_shared<Overlay>();
    overlay->rect = engine::Rect(0, 0, 100, 52);  // the lower half of the screen and row 51
    overlay->fill = {255, 255, 255, 255};
    renderer().Register(overlay);
    renderer().Render();
    // The layers are static state and the frame is already drawn, so resetting here leaves the
    // checks alone and keeps the names from the next test.
    ui::SortingLayer::Reset();
    EXPECT_TRUE(Same(At(52, 53), render::SpritePictures::FlatColor("high"))) << "a later layer wins over a higher order";
    EXPECT_TRUE(Same(At(46, 53), render::SpritePictures::FlatColor("low")));
    EXPECT_TRUE(Same(At(50, 50), {255, 255, 255, 255})) << "world sprites lie below whatever the UI draws";
}

TEST_F(SpriteRendererTest, NothingWithoutAMainCameraOrForHiddenSprites) {
    auto hidden = Sprite("hidden", 0, 0);
    hidden->gameObject()->SetActive(false);
    // An empty picture name draws nothing at all, not even a flat quad; the sprite would otherwise
    // cover (60, 60).
    auto empty = Sprite("", 1, 1);
    renderer().Render();
    EXPECT_TRUE(Same(At(50, 50), kBackground));
    EXPECT_TRUE(Same(At(60, 60), kBackground));
    auto shown = Sprite("shown", 0, 0);
    // The camera component stays in place; losing the tag alone is enough to stop the world
    // sprites.
    cameraObject->SetTag("Untagged");
    renderer().Render();
    EXPECT_TRUE(Same(At(50, 50), kBackground)) << "no main camera, no world sprites";
}

TEST_F(SpriteRendererTest, NamesThatLeaveTheFolderAreNotLookedUp) {
    WritePicture("inside", {10, 20, 30, 255});
    EXPECT_NE(render::SpritePictures::Find("inside"), nullptr);
    // This path leads back to the file that was just written, so the null comes from the form of
    // the name and not from a missing file.
    EXPECT_EQ(render::SpritePictures::Find("../Sprites/inside"), nullptr);
    EXPECT_EQ(render::SpritePictures::Find("/etc/passwd"), nullptr);
    EXPECT_TRUE(log.Errors().empty());
}

TEST(SpritePictures, FlatColoursAreStableAndTellNamesApart) {
    EXPECT_TRUE(Same(render::SpritePictures::FlatColor("item_01"), render::SpritePictures::FlatColor("item_01")));
    EXPECT_FALSE(Same(render::SpritePictures::FlatColor("item_01"), render::SpritePictures::FlatColor("item_02")));
    EXPECT_EQ(render::SpritePictures::FlatColor("anything").a, 255);
}

}  // namespace
