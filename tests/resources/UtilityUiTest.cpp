// Kestrune.Utility's scene-object and UI-toolkit functions from Lua.
#include <memory>
#include <string>

#include "resources/KestruneUtilityTextMesh.h"
#include "resources/UtilityTestHost.h"
#include "runtime/engine/ComponentRegistry.h"
#include "runtime/engine/Transform.h"
#include "runtime/ui/Label.h"
#include "runtime/ui/Renderer.h"
#include "runtime/ui/Root.h"
#include "runtime/ui/SortingLayer.h"

namespace {

using engine::GameObject;

// The base constructor has already started the Lua host when this constructor runs, so scripts can
// run here. Tests build objects in C++, act on them from Lua and read the result back in C++. Game
// objects are found from Lua by name with GameObject.Find, labels through Test.Label.
class UtilityUi : public utility_test::UtilityTest {
protected:
    UtilityUi() {
        // The layer list is static state shared by the process, which is why the destructor resets
        // it. It has to be set before a test names "UI" or "Top".
        ui::SortingLayer::SetLayers({"UI", "Top"});
        // The lambda reads labels_ at call time, so labels made later in a test are found too. A
        // name that MakeLabel never stored makes at() throw instead of handing Lua a null label.
        Lua().Module("Test").Function("Label", [this](const std::string& name) { return labels_.at(name); });
        // U is a Lua global, not a local, so later chunks passed to Run, Fails and Eval still see
        // it.
        Run("U = Kestrune.Utility");
    }
    ~UtilityUi() override { ui::SortingLayer::Reset(); }

    std::shared_ptr<GameObject> Child(const std::shared_ptr<GameObject>& parent, const std::string& name) {
        auto child = GameObject::Create(name);
        child->transform()->SetParent(parent->transform());
        return child;
    }
    // The name serves both as the object's name and as the key for Test.Label. A second label of
    // the same name would replace the first in labels_.
    std::shared_ptr<ui::Label> MakeLabel(const std::string& name, int width, int height) {
        auto object = GameObject::Create(name);
        auto label = object->AddComponent<ui::Label>();
        label->SetDimensions(width, height);
        label->SetOverflowMethod(ui::Label::Overflow::ClampContent);
        labels_[name] = label;
        return label;
    }

    std::map<std::string, std::shared_ptr<ui::Label>> labels_;
};

TEST_F(UtilityUi, LayersReachTheWholeTreeAndSortingLayersEveryRenderer) {
    auto root = GameObject::Create("Tree");
    auto rootRenderer = root->AddComponent<ui::Renderer>();
    auto bare = Child(root, "Bare");  // no renderer, passed through
    auto grandchild = Child(bare, "Leaf");
    auto leafRenderer = grandchild->AddComponent<ui::Renderer>();

    // Three levels deep, with the middle object lacking a renderer, so a walk that stopped at
    // children or at objects without a renderer would fail here or below.
    Run("U.SetObjectLayer(engine.GameObject.Find('Tree'), 5)");
    EXPECT_EQ(root->layer(), 5);
    EXPECT_EQ(bare->layer(), 5);
    EXPECT_EQ(grandchild->layer(), 5);

    Run("U.SetObjectSortingLayer(engine.GameObject.Find('Tree'), 'UI')");
    EXPECT_EQ(rootRenderer->sortingLayerName(), "UI");
    EXPECT_EQ(leafRenderer->sortingLayerName(), "UI");

    // The same function also takes a number, which is the layer's ID and not its position in the
    // list; NameToID supplies it.
    Run("U.SetObjectSortingLayer(engine.GameObject.Find('Tree'), " + std::to_string(ui::SortingLayer::NameToID("Top")) +
        ")");
    EXPECT_EQ(rootRenderer->sortingLayerName(), "Top");
    EXPECT_EQ(leafRenderer->sortingLayerName(), "Top");
    // An ID that belongs to no layer raises a Lua error, as does a nil object.
    EXPECT_TRUE(Fails("U.SetObjectSortingLayer(engine.GameObject.Find('Tree'), 987654)"));
    EXPECT_TRUE(Fails("U.SetObjectLayer(nil, 1)"));
}

TEST_F(UtilityUi, ComponentsAreSwitchedByTypeNameAndTextMeshesWritten) {
    auto object = GameObject::Create("Switch");
    auto renderer = object->AddComponent<ui::Renderer>();
    auto mesh = object->AddComponent<Kestrune::TextMesh>();
    // The registered full name and the bare 'Renderer' below must both reach the same component.
    const std::string fullName = engine::ComponentRegistry::TypeNameOf(typeid(ui::Renderer));
    Run("obj = engine.GameObject.Find('Switch')");
    EXPECT_EQ(Eval<bool>("return U.SetComponentEnable(obj, '" + fullName + "', false)"), true);
    EXPECT_FALSE(renderer->enabled());
    EXPECT_EQ(Eval<bool>("return U.SetComponentEnable(obj, 'Renderer', true)"), true);
    EXPECT_TRUE(renderer->enabled());
    // An unknown component type and a nil object answer false without raising an error, so scripts
    // can test the result.
    EXPECT_EQ(Eval<bool>("return U.SetComponentEnable(obj, 'Nothing', true)"), false);
    EXPECT_EQ(Eval<bool>("return U.SetComponentEnable(nil, 'Renderer', true)"), false);

    Run("U.SetTextMeshText(obj, 'Level 3')");
    EXPECT_EQ(mesh->text(), "Level 3");
    GameObject::Create("Plain");
    // An object without a TextMesh is passed over: Run would fail the test if the call raised an
    // error.
    Run("U.SetTextMeshText(engine.GameObject.Find('Plain'), 'ignored')");
    EXPECT_EQ(Eval<std::string>("return U.GetTypeName(obj)"), "engine.GameObject");
}

TEST_F(UtilityUi, UIRootIsFoundAndItsSettingsClamped) {
    EXPECT_TRUE(Fails("U.CustomUIRoot(true, false, 1)")) << "no UI root loaded";
    auto rootObject = GameObject::Create("UI Root");
    auto root = rootObject->AddComponent<ui::Root>();
    // The third argument picks the scaling style and is clamped to the known ones: 7 lands on
    // ConstrainedOnMobiles, and -3 further down on Flexible.
    Run("U.CustomUIRoot(true, false, 7)");
    EXPECT_TRUE(root->fitWidth_);
    EXPECT_FALSE(root->fitHeight_);
    EXPECT_EQ(root->scalingStyle_, ui::Root::Scaling::ConstrainedOnMobiles);
    Run("U.CustomUIRoot(false, true, -3)");
    EXPECT_EQ(root->scalingStyle_, ui::Root::Scaling::Flexible);
    EXPECT_FLOAT_EQ(*Eval<float>("return U.GetUIRootPixelSizeAdjustment()"), root->pixelSizeAdjustment());

    // A destroyed root is looked for again.
    engine::Object::DestroyImmediate(rootObject);
    auto second = GameObject::Create("UI Root")->AddComponent<ui::Root>();
    Run("U.CustomUIRoot(true, true, 0)");
    EXPECT_TRUE(second->fitWidth_);
    EXPECT_EQ(Kestrune::Utility::GetUIRoot(), second);
    // Joins the Lua type names of two coordinates, so the check holds wherever the camera is.
    EXPECT_EQ(Eval<std::string>("local p = U.GetUICameraLastWorldPosition() return type(p.x) .. type(p.z)"),
              "numbernumber");
}

TEST_F(UtilityUi, LabelRowsAlignmentAndEllipsis) {
    auto wide = MakeLabel("Wide", 400, 200);
    wide->SetText("one\ntwo\nthree");
    EXPECT_EQ(Eval<int>("return U.GetUILabelTextRowCount(Test.Label('Wide'))"), 3);
    EXPECT_EQ(Eval<int>("return U.GetUILabelTextRowCount(nil)"), 0);

    // Out-of-range alignments are clamped as well: -1 becomes Automatic, the lowest, and 9 becomes
    // Justified, the highest.
    Run("U.SetUILabelAlignment(Test.Label('Wide'), -1)");
    EXPECT_EQ(wide->alignment(), ui::Label::Alignment::Automatic);
    Run("U.SetUILabelAlignment(Test.Label('Wide'), 9)");
    EXPECT_EQ(wide->alignment(), ui::Label::Alignment::Justified);

    // A text that fits is shown whole.
    Run("U.SetUILabelTextClampContentUseEllipsis(Test.Label('Wide'), 'short')");
    EXPECT_EQ(wide->text(), "short");

    // One row of a narrow label: the text is cut and ends in the ellipsis, and what it shows fits.
    auto narrow = MakeLabel("Narrow", 90, 26);
    // Without this the text could go on in further rows instead of being cut in the first.
    narrow->multiLine_ = false;
    Run("U.SetUILabelTextClampContentUseEllipsis(Test.Label('Narrow'), 'a rather long name for a player')");
    const std::string shown = narrow->text();
    // Four characters mean at least one of the name before the "...". It is an ASSERT because
    // size() - 3 would wrap around for a shorter text and substr would throw.
    ASSERT_GE(shown.size(), 4u);
    EXPECT_EQ(shown.substr(shown.size() - 3), "...");
    std::string wrapped;
    // Wrap answers whether the text fits the label, so the ellipsis must have been counted in when
    // the text was cut.
    EXPECT_TRUE(narrow->Wrap(shown, wrapped));

    // Too small for even "...": it ends, showing nothing.
    MakeLabel("Tiny", 1, 1);
    Run("U.SetUILabelTextClampContentUseEllipsis(Test.Label('Tiny'), 'abc')");
    EXPECT_EQ(labels_["Tiny"]->text(), "");
    // A nil label is an error here, whereas GetUILabelTextRowCount answers 0 for it.
    EXPECT_TRUE(Fails("U.SetUILabelTextClampContentUseEllipsis(nil, 'abc')"));
}

}  // namespace
