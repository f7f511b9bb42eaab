/*
 * Builds UI trees from JSON, prefabs or a scene file, draws them with the shared SoftwareRenderer
 * and judges the result by the frame's pixels. Most tests call SetUpScreen() first, which makes
 * the root and atlas that Panel() and Sprite() depend on, then run one frame and render. Later
 * changes to a widget are followed by another Render(), often without a further frame. The last
 * two tests load sample content instead and leave the fixture's root and atlas null.
 */
#include "runtime/render/UIScene.h"
#include "support/SourceTree.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "runtime/assets/Resources.h"
#include "runtime/engine/GameObject.h"
#include "runtime/engine/Prefab.h"
#include "runtime/engine/SceneManager.h"
#include "runtime/render/SoftwareRenderer.h"
#include "runtime/ui/Atlas.h"
#include "runtime/ui/Font.h"
#include "runtime/ui/Label.h"
#include "runtime/ui/Panel.h"
#include "runtime/ui/Registration.h"
#include "runtime/ui/Sprite.h"
#include "support/EngineTest.h"

namespace {

using engine::Color32;
using engine::GameObject;

constexpr Color32 kRed{255, 0, 0, 255};
constexpr Color32 kGreen{0, 255, 0, 255};
constexpr Color32 kBlue{0, 0, 255, 255};
constexpr Color32 kWhite{255, 255, 255, 255};
constexpr Color32 kBlack{0, 0, 0, 255};

// A UI root whose virtual size is the screen's, so one UI pixel is one screen
// pixel and the UI's (0, 0) is the screen's centre; an atlas of four
// one-pixel sprites named after their colours.
class UISceneTest : public testing_support::EngineTest {
protected:
    // Must run before Panel() or Sprite(), which use the root and atlas made here. Types are
    // registered first because the JSON names its components by "$type".
    void SetUpScreen(int width, int height) {
        ui::RegisterTypes();
        engine::Application::SetScreenSize(width, height);
        root = Build(R"({"name": "UI Root",
          "components": [{"$type": "ui.Root", "manualWidth": )" + std::to_string(width) +
                     R"(, "manualHeight": )" + std::to_string(height) + R"(}],
          "children": [{"name": "Camera", "components": [{"$type": "ui.Camera"}]}]})");
        atlas = engine::ScriptableObject::CreateInstance<ui::Atlas>();
        auto picture = std::make_shared<engine::Texture2D>(4, 1);
        const Color32 colours[] = {kRed, kGreen, kBlue, kWhite};
        const char* names[] = {"red", "green", "blue", "white"};
        for (int i = 0; i < 4; ++i) {
            picture->SetPixel(i, 0, colours[i]);
            // Sprite i is the single texel at column i, so a widget shows one plain colour however
            // far it is stretched.
            atlas->sprites.push_back({names[i], i, 0, 1, 1});
        }
        atlas->SetTexture(picture);
        renderer().Clear();
        render::AttachUIScene(renderer());
    }
    // The renderer outlives the fixture, so what this test attached is taken off before the next
    // one starts.
    ~UISceneTest() override { renderer().Clear(); }

    static render::SoftwareRenderer& renderer() { return render::SoftwareRenderer::Instance(); }

    std::shared_ptr<GameObject> Build(const std::string& json, engine::Transform* parent = nullptr) {
        auto prefab = engine::Prefab::FromJson(json, "test.prefab.json");
        // A fatal ASSERT cannot be used here, since it returns without a value and this function
        // returns an object.
        EXPECT_NE(prefab, nullptr);
        auto go = engine::Object::Instantiate(prefab, parent);
        // Puts the new object at its parent's origin with scale 1, so that its sizes and offsets
        // count in UI pixels of the root.
        if (parent) {
            go->transform()->SetLocalScale({1, 1, 1});
            go->transform()->SetLocalPosition({0, 0, 0});
        }
        return go;
    }

    // The order is meant for use together with useSortingOrder; callers that leave both out are
    // sorted by depth.
    std::shared_ptr<GameObject> Panel(int depth, bool useSortingOrder = false, int order = 0) {
        return Build(R"({"name": "panel", "components": [{"$type": "ui.Panel", "depth": )" + std::to_string(depth) +
                         R"(, "useSortingOrder": )" + (useSortingOrder ? "true" : "false") +
                         R"(, "sortingOrder": )" + std::to_string(order) + "}]}",
                     root->transform());
    }

    // A sprite centred at (x, y) UI pixels from the screen's centre.
    std::shared_ptr<ui::Sprite> Sprite(const std::shared_ptr<GameObject>& panel, const std::string& name, float x,
                                       float y, int w, int h, int depth) {
        // The name serves both as object name and as the sprite looked up in the atlas, so it has
        // to be one of the atlas's entries.
        auto go = Build(R"({"name": ")" + name + R"(", "components": [{"$type": "ui.Sprite", "spriteName": ")" +
                            name + R"(", "width": )" + std::to_string(w) + R"(, "height": )" + std::to_string(h) +
                            R"(, "depth": )" + std::to_string(depth) + "}]}",
                        panel->transform());
        go->transform()->SetLocalPosition({x, y, 0});
        auto sprite = go->GetComponent<ui::Sprite>();
        // The atlas exists only in memory, so it is handed over after the build instead of being
        // named in the JSON.
        sprite->SetAtlas(atlas);
        return sprite;
    }

    std::shared_ptr<GameObject> root;
    std::shared_ptr<ui::Atlas> atlas;
};

TEST_F(UISceneTest, PanelsDrawInTheirOrderAndWidgetsByDepthWithinThem) {
    SetUpScreen(40, 40);
    auto back = Panel(1);
    Sprite(back, "red", 0, 0, 20, 20, 10);   // screen 10..30 both ways
    Sprite(back, "blue", -5, 0, 20, 20, 5);  // 5..25 across: under red, its depth is lower
    // At depth 20 this would cover the red sprite completely if it were drawn, so the red probes
    // also prove that inactive objects are skipped.
    auto hidden = Sprite(back, "green", 0, 0, 20, 20, 20);
    hidden->gameObject()->SetActive(false);
    auto front = Panel(2);
    Sprite(front, "green", 10, 0, 10, 10, 0);  // 25..35 across, 15..25 up: over red, its panel is deeper
    auto sorted = Panel(0, true, 1);
    Sprite(sorted, "white", -10, -5, 10, 10, 0);  // 5..15 across, 10..20 up: a sorting order beats every depth
    RunFrames(1);
    renderer().Render();

    const auto& f = renderer().frame();
    ASSERT_EQ(f.width(), 40);
    // Probes sit where rectangles overlap and just past their edges. (12, 22) lies in red and blue
    // and must be red; (12, 12) lies in white, red and blue and must be white; (29, 29) is red's
    // last pixel and (30, 30) is already background.
    struct Case {
        int x, y;
        Color32 expected;
    } cases[] = {
        {12, 22, kRed},  {29, 29, kRed},  {7, 22, kBlue},   {27, 20, kGreen}, {34, 24, kGreen},
        {12, 12, kWhite}, {6, 19, kWhite}, {1, 1, kBlack},  {30, 30, kBlack}, {35, 20, kBlack},
    };
    for (const auto& c : cases) {
        const Color32 p = f.GetPixel(c.x, c.y);
        EXPECT_EQ(p, c.expected) << "pixel " << c.x << "," << c.y << " is " << int(p.r) << "," << int(p.g) << ","
                                 << int(p.b);
    }

    // The panel's alpha fades what it holds.
    front->GetComponent<ui::Panel>()->SetAlpha(0.5f);
    // No frame is run after the alpha change, so Render() itself has to pick it up. Half of green
    // (0, 255, 0) over red (255, 0, 0) gives about 127.5 in both channels, hence the tolerance of
    // 1.
    renderer().Render();
    const Color32 faded = renderer().frame().GetPixel(27, 20);
    EXPECT_NEAR(faded.r, 128, 1);
    EXPECT_NEAR(faded.g, 127, 1);
}

TEST_F(UISceneTest, FilledSpritesShowTheirShare) {
    SetUpScreen(40, 10);
    auto sprite = Sprite(Panel(1), "white", 0, 0, 20, 4, 0);  // 10..30 across
    sprite->type_ = ui::Sprite::Type::Filled;
    // A quarter of 20 pixels is 5, so columns 10 to 14 are filled and 15 is the first empty one.
    sprite->SetFillAmount(0.25f);
    RunFrames(1);
    renderer().Render();
    EXPECT_EQ(renderer().frame().GetPixel(10, 5), kWhite);
    EXPECT_EQ(renderer().frame().GetPixel(14, 5), kWhite);
    EXPECT_EQ(renderer().frame().GetPixel(15, 5), kBlack);
    // Inverting takes the share from the other end: column 14 goes black and 29, the sprite's last
    // column, turns white.
    sprite->invert_ = true;
    renderer().Render();
    EXPECT_EQ(renderer().frame().GetPixel(14, 5), kBlack);
    EXPECT_EQ(renderer().frame().GetPixel(29, 5), kWhite);
}

// Panels and buttons are sliced sprites shown larger than their pictures:
// their stretched parts blend instead of showing steps.
TEST_F(UISceneTest, SlicedAndSimpleSpritesShownLargerAreSmooth) {
    SetUpScreen(40, 10);
    auto picture = std::make_shared<engine::Texture2D>(2, 1);
    picture->SetPixel(0, 0, kRed);
    picture->SetPixel(1, 0, kBlue);
    // Replaces the fixture's picture and sprite list before any widget uses them; "red" and the
    // other names are gone for this test.
    atlas->SetTexture(picture);
    atlas->sprites = {{"halves", 0, 0, 2, 1}};
    auto sprite = Sprite(Panel(1), "halves", 0, 0, 40, 10, 0);
    for (const auto type : {ui::Sprite::Type::Sliced, ui::Sprite::Type::Simple}) {
        sprite->type_ = type;
        RunFrames(1);
        renderer().Render();
        // Two texels spread over 40 columns meet at column 20. Without blending column 19 would be
        // pure red with no blue at all; blended, it holds close to half of each. The outermost
        // columns must still be unmixed.
        const Color32 middle = renderer().frame().GetPixel(19, 5);
        EXPECT_GT(middle.r, 60) << static_cast<int>(type);
        EXPECT_GT(middle.b, 60) << static_cast<int>(type);
        EXPECT_EQ(renderer().frame().GetPixel(0, 5), kRed) << static_cast<int>(type);
        EXPECT_EQ(renderer().frame().GetPixel(39, 5), kBlue) << static_cast<int>(type);
    }
}

// Columns of the frame that hold ink of the label, as (first, last); (-1, -1) when none.
std::pair<int, int> InkColumns(const engine::Texture2D& frame, Color32* brightest = nullptr) {
    int first = -1, last = -1, best = 0;
    for (int x = 0; x < frame.width(); ++x)
        for (int y = 0; y < frame.height(); ++y) {
            const Color32 p = frame.GetPixel(x, y);
            // Relies on a black background, where the sum of the channels tells how much ink a
            // pixel holds. Sums below 96 are skipped so that faint glyph edges do not widen the
            // result.
            const int ink = p.r + p.g + p.b;
            if (ink < 96) continue;
            if (first < 0) first = x;
            last = x;
            // The caller's colour is written only when ink is found, so it keeps its initial value
            // on an empty frame.
            if (brightest && ink > best) {
                best = ink;
                *brightest = p;
            }
        }
    return {first, last};
}

TEST_F(UISceneTest, LabelsArePrintedWithTheirColourAlignmentAndRows) {
    SetUpScreen(300, 100);
    auto panel = Panel(1);
    // The label is as wide as the screen, so its left edge is column 0 and its right edge column
    // 300; the limits 8 and 290 below leave room for the glyphs' own side spacing.
    auto go = Build(R"({"name": "label", "components": [{"$type": "ui.Label", "text": "Hello", "fontSize": 40,
                         "width": 300, "height": 100, "alignment": 1, "color": "#FF0000"}]})",
                    panel->transform());
    auto label = go->GetComponent<ui::Label>();
    RunFrames(1);
    renderer().Render();
    Color32 ink{};
    const auto left = InkColumns(renderer().frame(), &ink);
    ASSERT_GE(left.first, 0) << "nothing was printed";
    EXPECT_LT(left.first, 8);
    EXPECT_GT(left.second - left.first, 60);  // five letters of 40 pixels
    EXPECT_LT(left.second, 150);
    EXPECT_GT(ink.r, 200);
    // The brightest pixel must be pure red: any green or blue would mean that the label's colour
    // was not applied to the glyphs.
    EXPECT_EQ(ink.g, 0);
    EXPECT_EQ(ink.b, 0);

    label->SetAlignment(ui::Label::Alignment::Right);
    renderer().Render();
    const auto right = InkColumns(renderer().frame());
    EXPECT_GT(right.second, 290);
    // Alignment moves the text without stretching it; one column of difference is allowed for
    // rounding of the glyph positions.
    EXPECT_NEAR(right.second - right.first, left.second - left.first, 1);

    // Two rows stack the text: ink spans more rows of pixels than one line.
    auto inkRows = [&] {
        // Looks at the red channel alone, which is enough because the label is red. Without ink
        // the result is 0, as first and last are both -1.
        int first = -1, last = -1;
        const auto& f = renderer().frame();
        for (int y = 0; y < f.height(); ++y)
            for (int x = 0; x < f.width(); ++x)
                if (f.GetPixel(x, y).r > 96) {
                    if (first < 0) first = y;
                    last = y;
                }
        return last - first;
    };
    const int oneRow = inkRows();
    label->SetText("Hello\nHello");
    renderer().Render();
    // At font size 40 a second row has to push the ink down by more than 30 pixel rows; text
    // running on in one row would leave the span nearly unchanged.
    EXPECT_GT(inkRows(), oneRow + 30);

    label->SetText("");
    renderer().Render();
    // An empty text must also remove what the previous render printed, so this checks that the
    // frame is drawn afresh.
    EXPECT_EQ(InkColumns(renderer().frame()).first, -1);
}

// An outline is the effect colour around every glyph, under the text; a shadow
// is the effect colour below and right of the text; no effect draws neither.
TEST_F(UISceneTest, LabelEffectsDrawTheirColourBehindTheText) {
    SetUpScreen(200, 100);
    // The letter "I" is one upright stroke, so the middle row crosses it once and the first and
    // last matching columns are the stroke's two edges.
    auto panel = Panel(1);
    auto go = Build(R"({"name": "label", "components": [{"$type": "ui.Label", "text": "I", "fontSize": 60,
                         "width": 200, "height": 100, "alignment": 2, "color": "#FF0000",
                         "effectStyle": 2, "effectColor": "#00FF00", "effectDistance": 3}]})",
                    panel->transform());
    auto label = go->GetComponent<ui::Label>();
    RunFrames(1);
    // Columns of red text and of green effect along the label's middle row.
    auto columns = [&](auto pick) {
        // Each call renders again, so a changed effect shows up in the next measurement without a
        // separate Render() in the test.
        renderer().Render();
        const auto& f = renderer().frame();
        int first = -1, last = -1;
        for (int x = 0; x < f.width(); ++x)
            if (pick(f.GetPixel(x, f.height() / 2))) {
                if (first < 0) first = x;
                last = x;
            }
        return std::pair{first, last};
    };
    // The two ranges cannot overlap, and pixels where text and effect blend fall in neither. Edges
    // can shift by a column through this, which the tolerance of 1 below covers.
    auto red = [](Color32 c) { return c.r > 200 && c.g < 60; };
    auto green = [](Color32 c) { return c.g > 200 && c.r < 60; };
    const auto text = columns(red);
    const auto outline = columns(green);
    ASSERT_GE(text.first, 0) << "nothing was printed";
    ASSERT_GE(outline.first, 0) << "no outline";
    // effectDistance is 3, so the outline must stand out by about 3 columns on both sides of the
    // stroke.
    EXPECT_NEAR(text.first - outline.first, 3, 1);
    EXPECT_NEAR(outline.second - text.second, 3, 1);

    label->SetEffectStyle(ui::Label::Effect::Shadow);
    const auto shadow = columns(green);
    ASSERT_GE(shadow.first, 0) << "no shadow";
    EXPECT_GT(shadow.second, text.second) << "the shadow lies to the right";
    // The shadow's left part is hidden by the text in front of it, so its first visible column
    // lies right of the text's first one.
    EXPECT_GT(shadow.first, text.first);
    // Compares with the columns measured under the outline: changing the effect must neither move
    // nor cover the text.
    EXPECT_EQ(columns(red), text) << "the text stays in front";

    label->SetEffectStyle(ui::Label::Effect::None);
    EXPECT_EQ(columns(green).first, -1);
}

TEST_F(UISceneTest, JustifiedRowsSpreadOverTheWidthButAParagraphsLastRow) {
    SetUpScreen(300, 200);
    auto go = Build(R"({"name": "label", "components": [{"$type": "ui.Label",
                         "text": "one two three four five six seven eight nine ten\nlast", "fontSize": 30,
                         "width": 300, "height": 200, "alignment": 1, "pivot": 0}]})",
                    Panel(1)->transform());
    go->transform()->SetLocalPosition({-150, 100, 0});  // its top left corner at the screen's
    auto label = go->GetComponent<ui::Label>();
    // Three rows mean that the first paragraph wraps at least once before "last", so row 0 is not
    // the end of its paragraph and may be stretched.
    ASSERT_GE(label->rowCount(), 3);
    // The rightmost ink of the first and the last printed row.
    auto rightEdges = [&] {
        renderer().Render();
        const auto& f = renderer().frame();
        // Rows of text are measured in whole pixels, with the fraction of the line height cut off.
        const int rowHeight = static_cast<int>(label->font()->LineHeight(30));
        auto edge = [&](int fromTop) {
            int right = -1;
            // Text rows count from the top but pixel rows from the bottom, so row 0 starts at y =
            // 199 and runs down for one row height. An empty band gives -1.
            for (int y = f.height() - 1 - fromTop * rowHeight; y > f.height() - 1 - (fromTop + 1) * rowHeight; --y)
                for (int x = 0; x < f.width(); ++x)
                    if (f.GetPixel(x, y).r > 96) right = std::max(right, x);
            return right;
        };
        return std::pair{edge(0), edge(label->rowCount() - 1)};
    };
    RunFrames(1);
    const auto left = rightEdges();
    label->SetAlignment(ui::Label::Alignment::Justified);
    const auto justified = rightEdges();
    // The left-aligned row has to end short of column 285, or reaching 290 after justifying would
    // prove little.
    EXPECT_GT(left.first, 150);
    EXPECT_LT(left.first, 285);
    EXPECT_GE(justified.first, 290);
    EXPECT_EQ(justified.second, left.second);  // "last" ends its paragraph
}

TEST_F(UISceneTest, ColourCodesOfALabelColourItsCharacters) {
    SetUpScreen(300, 60);
    auto go = Build(R"({"name": "label", "components": [{"$type": "ui.Label", "text": "[ff0000]RRRR[-] [00ff00]GGGG[-]",
                         "fontSize": 40, "width": 300, "height": 60, "alignment": 1}]})",
                    Panel(1)->transform());
    RunFrames(1);
    renderer().Render();
    // The brightest ink left of the middle is red, right of it green.
    const auto& f = renderer().frame();
    const auto columns = InkColumns(f);
    ASSERT_GE(columns.first, 0);
    // Both words have four letters, and the space between them is wide enough for the middle to
    // fall into it; a middle inside a letter would count ink as "other".
    const int middle = (columns.first + columns.second) / 2;
    int red = 0, green = 0, other = 0;
    for (int y = 0; y < f.height(); ++y)
        for (int x = columns.first; x <= columns.second; ++x) {
            const Color32 p = f.GetPixel(x, y);
            // Dim edge pixels are left out. Those that remain are shades of one colour over black,
            // so their other two channels are exactly 0.
            if (p.r + p.g + p.b < 200) continue;
            if (p.g == 0 && p.b == 0 && x <= middle) ++red;
            else if (p.r == 0 && p.b == 0 && x > middle) ++green;
            else ++other;
        }
    EXPECT_GT(red, 100);
    EXPECT_GT(green, 100);
    // Also proves that the codes themselves are not printed: their characters would add ink
    // outside the two colours or on the wrong side.
    EXPECT_EQ(other, 0);

    // Without encoding the codes are text, printed in the label's colour (white).
    go->GetComponent<ui::Label>()->supportEncoding_ = false;
    renderer().Render();
    int white = 0;
    // Each comparison adds 1 or 0, so this counts nearly white pixels; the coloured text of the
    // first render had none to offer.
    for (const auto& p : renderer().frame().GetPixels()) white += p.r > 200 && p.g > 200 && p.b > 200;
    EXPECT_GT(white, 100);
}

// A scene loaded from its file: a full-screen backdrop panel and a dialog
// panel above it with a sliced window, two labels and a button.
TEST_F(UISceneTest, ADialogSceneIsDrawnOverItsBackdrop) {
    // SetUpScreen() is not used, as the scene brings its own UI root. The types still have to be
    // registered before loading, because the scene's components are created by name.
    ui::RegisterTypes();
    engine::Application::SetScreenSize(720, 1280);
    engine::Application::SetResourcesPath(std::string(testing_support::ContentDir()) + "/resources");
    engine::SceneManager::SetBuiltInScenesFolder(std::string(testing_support::ContentDir()) + "/../tests/fixtures/render/scenes");
    ASSERT_TRUE(engine::SceneManager::LoadScene("Dialog"));
    renderer().Clear();
    render::AttachUIScene(renderer());
    RunFrames(1);
    renderer().Render();
    const auto& f = renderer().frame();

    auto background = engine::Resources::LoadTexture("UI/Textures/LoadingBackground");
    // This local hides the fixture's member of the same name, which is null in this test.
    auto atlas = engine::Resources::Load<ui::Atlas>("UI/Atlas/System");
    ASSERT_NE(background, nullptr);
    ASSERT_NE(atlas, nullptr);
    const ui::AtlasSprite* window = atlas->GetSprite("panel");
    ASSERT_NE(window, nullptr);
    // Takes the texel in the middle of the window's picture, the part that a sliced sprite
    // stretches over its inside, as the colour to expect there.
    const Color32 windowCentre = atlas->texture()->GetPixel(window->x + window->width / 2, window->y + window->height / 2);
    // The backdrop stretches over the screen: its corner pixels are the picture's.
    EXPECT_EQ(f.GetPixel(2, 2), background->GetPixel(0, 0));
    // Three pixels in from the far corner, matching (2, 2) at the near one, so the probes are
    // clear of the very edge.
    EXPECT_EQ(f.GetPixel(717, 1277), background->GetPixel(background->width() - 1, background->height() - 1));
    // The window (a little translucent) is over it, between the labels.
    const Color32 between = f.GetPixel(100, 640 + 70);
    EXPECT_NEAR(between.r, windowCentre.r, 8);
    EXPECT_NEAR(between.g, windowCentre.g, 8);
    EXPECT_NEAR(between.b, windowCentre.b, 8);
    // The title prints dark ink on the window's top part.
    int ink = 0;
    // Covers 50 rows by 500 columns, 25000 pixels. A pixel counts as ink when its red is more than
    // 64 below the window's, well beyond the translucency allowed above.
    for (int y = 640 + 85; y < 640 + 135; ++y)
        for (int x = 110; x < 610; ++x) ink += f.GetPixel(x, y).r < windowCentre.r - 64;
    EXPECT_GT(ink, 1000);
    // Runs only when the variable is set; a picture that cannot be saved then fails the test with
    // the renderer's message.
    if (const char* folder = std::getenv("PELLORIN_RENDER_SNAPSHOTS")) {
        std::string error;
        EXPECT_TRUE(renderer().SavePNG(std::string(folder) + "/DialogScene.png", error)) << error;
    }
}

// The system dialogs of the sample content, as the launch road shows them:
// each view drawn over the UI root at the phone's screen size prints its
// texts, and those with a window cover the screen's middle with it. With
// PELLORIN_RENDER_SNAPSHOTS=DIR the frames are kept there as PNG files.
TEST_F(UISceneTest, SystemDialogViewsOfTheContentAreDrawn) {
    ui::RegisterTypes();
    engine::Application::SetScreenSize(720, 1280);
    engine::Application::SetResourcesPath(std::string(testing_support::ContentDir()) + "/resources");
    // This root stays for the whole loop, and each view is hung below it in turn.
    auto uiRoot = engine::Object::Instantiate(engine::Resources::LoadPrefab("UI/UI Root"));
    ASSERT_NE(uiRoot, nullptr);
    renderer().Clear();
    render::AttachUIScene(renderer());
    struct Case {
        const char* view;
        bool window;
    } cases[] = {{"UI/AgeTipView", true}, {"UI/AntiIndulgedView", true}, {"UI/UpdateAppView", true},
                 {"UI/MsgBoxView", false}};
    for (const auto& [view, window] : cases) {
        // Adds the view's name to the message of any check that fails in this round.
        SCOPED_TRACE(view);
        auto prefab = engine::Resources::LoadPrefab(view);
        ASSERT_NE(prefab, nullptr);
        auto go = engine::Object::Instantiate(prefab, uiRoot->transform());
        go->transform()->SetLocalScale({1, 1, 1});
        go->transform()->SetLocalPosition({0, 0, 0});
        // Activates the view in case its prefab is stored inactive, which would leave the frame
        // empty.
        go->SetActive(true);
        // Labels without a text would print nothing, so they get a sample; texts that come with
        // the prefab are kept.
        for (auto& label : go->GetComponentsInChildren<ui::Label>())
            if (label->text().empty()) label->SetText("Version 1.2.3");
        RunFrames(1);
        renderer().Render();
        const auto& f = renderer().frame();
        int drawn = 0;
        for (const auto& p : f.GetPixels()) drawn += p != kBlack;
        if (window) {
            // A fifth of 720 x 1280 is 184320 pixels, far more than text alone would light, so
            // passing needs the window's surface.
            EXPECT_GT(drawn, f.width() * f.height() / 5);
            EXPECT_NE(f.GetPixel(360, 640), kBlack);
        } else {
            EXPECT_GT(drawn, 500);  // the message alone
        }
        if (const char* folder = std::getenv("PELLORIN_RENDER_SNAPSHOTS")) {
            std::string name = view;
            std::string error;
            // Dropping the first three characters removes "UI/", which each view in the table
            // starts with: "UI/AgeTipView" is saved as "AgeTipView.png" and needs no subfolder.
            EXPECT_TRUE(renderer().SavePNG(std::string(folder) + "/" + name.substr(3) + ".png", error)) << error;
        }
        // Removes the view at once, so that its pixels are not counted for the next one.
        engine::Object::DestroyImmediate(go);
    }
}

}  // namespace
