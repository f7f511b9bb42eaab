/*
 * Binds the UI component types and their fields to the names under which the component registry
 * knows them. Each chain registers one class, names its base where it has one, and ties each text
 * key to a pointer to a data member. Nothing here is registered until RegisterTypes is called, and
 * repeated calls do nothing. Keys are separate from the C++ names: renaming a member leaves its
 * key alone, while changing a key breaks data that uses the old one.
 */
#include "runtime/ui/Registration.h"

#include "runtime/engine/ComponentRegistry.h"
#include "runtime/ui/Atlas.h"
#include "runtime/ui/BoxCollider.h"
#include "runtime/ui/Button.h"
#include "runtime/ui/Camera.h"
#include "runtime/ui/Canvas.h"
#include "runtime/ui/Grid.h"
#include "runtime/ui/Input.h"
#include "runtime/ui/Label.h"
#include "runtime/ui/Panel.h"
#include "runtime/ui/Renderer.h"
#include "runtime/ui/Root.h"
#include "runtime/ui/ScrollView.h"
#include "runtime/ui/Slider.h"
#include "runtime/ui/Sprite.h"
#include "runtime/ui/Texture.h"
#include "runtime/ui/Tweeners.h"
#include "runtime/ui/Widget.h"

namespace ui {

void RegisterTypes() {
    // The flag is set before the work, so a nested call returns at once. It has no lock, so first
    // calls must not run on two threads together.
    static bool registered = false;
    if (registered) return;
    registered = true;
    using engine::ComponentRegistry;

    // The pointers are formed in this function, so the members must stay accessible to it; making
    // one private stops the build.
    ComponentRegistry::Register<Renderer>("ui.Renderer")
        .Field("sortingLayerName", &Renderer::sortingLayerName_)
        .Field("sortingOrder", &Renderer::sortingOrder_);
    ComponentRegistry::Register<Canvas>("ui.Canvas")
        .Field("sortingLayerName", &Canvas::sortingLayerName_)
        .Field("sortingOrder", &Canvas::sortingOrder_)
        .Field("renderMode", &Canvas::renderMode)
        .Field("sizeDelta", &Canvas::sizeDelta)
        .Field("worldCamera", &Canvas::worldCamera_);
    // These two types register a name and no fields.
    ComponentRegistry::Register<EventSystem>("ui.EventSystem");
    ComponentRegistry::Register<StandaloneInputModule>("ui.StandaloneInputModule");

    // The sorting layer and order matter to a panel only with useSortingOrder; otherwise
    // CompareDrawOrder treats both as 0.
    ComponentRegistry::Register<Panel>("ui.Panel")
        .Field("depth", &Panel::depth_)
        .Field("sortingOrder", &Panel::sortingOrder_)
        .Field("sortingLayerName", &Panel::sortingLayerName_)
        .Field("useSortingOrder", &Panel::useSortingOrder_)
        .Field("alpha", &Panel::alpha_);
    // Label, Sprite and Texture name this type as their base instead of listing these five fields
    // again, so a field added here belongs to the shared part.
    ComponentRegistry::Register<Widget>("ui.Widget")
        .Field("width", &Widget::width_)
        .Field("height", &Widget::height_)
        .Field("depth", &Widget::depth_)
        .Field("color", &Widget::color_)
        .Field("pivot", &Widget::pivot_);
    // The members are bound directly, so SetText and the other setters, with their Refit, play no
    // part here; Label::Awake does the fitting. The key "font" is bound to fontPath_, a file path,
    // and not to the cached font_ object.
    ComponentRegistry::Register<Label>("ui.Label")
        .Base<Widget>()
        .Field("text", &Label::text_)
        .Field("fontSize", &Label::fontSize_)
        .Field("font", &Label::fontPath_)
        .Field("alignment", &Label::alignment_)
        .Field("overflow", &Label::overflow_)
        .Field("spacingX", &Label::spacingX_)
        .Field("spacingY", &Label::spacingY_)
        .Field("maxLineCount", &Label::maxLineCount_)
        .Field("supportEncoding", &Label::supportEncoding_)
        .Field("multiLine", &Label::multiLine_)
        .Field("effectStyle", &Label::effectStyle_)
        .Field("effectColor", &Label::effectColor_)
        .Field("effectDistance", &Label::effectDistance_);
    ComponentRegistry::Register<AtlasSprite>("ui.AtlasSprite")
        .Field("name", &AtlasSprite::name)
        .Field("x", &AtlasSprite::x)
        .Field("y", &AtlasSprite::y)
        .Field("width", &AtlasSprite::width)
        .Field("height", &AtlasSprite::height)
        .Field("borderLeft", &AtlasSprite::borderLeft)
        .Field("borderRight", &AtlasSprite::borderRight)
        .Field("borderTop", &AtlasSprite::borderTop)
        .Field("borderBottom", &AtlasSprite::borderBottom);
    // The key "texture" is bound to texturePath, so key and member differ in name; ui.Texture
    // below does the same.
    ComponentRegistry::Register<Atlas>("ui.Atlas")
        .Field("texture", &Atlas::texturePath)
        .Field("sprites", &Atlas::sprites);
    // "atlas" and "atlasPath" are separate keys for separate members, so neither replaces the
    // other.
    ComponentRegistry::Register<Sprite>("ui.Sprite")
        .Base<Widget>()
        .Field("atlas", &Sprite::atlas_)
        .Field("atlasPath", &Sprite::atlasPath_)
        .Field("spriteName", &Sprite::spriteName_)
        .Field("type", &Sprite::type_)
        .Field("fillAmount", &Sprite::fillAmount_)
        .Field("invert", &Sprite::invert_);
    ComponentRegistry::Register<Texture>("ui.Texture").Base<Widget>().Field("texture", &Texture::texturePath_);
    ComponentRegistry::Register<BoxCollider>("ui.BoxCollider")
        .Field("center", &BoxCollider::center)
        .Field("size", &BoxCollider::size);
    // onClick goes through Field like the plain isEnabled flag, so the registry has to support its
    // type as well.
    ComponentRegistry::Register<Button>("ui.Button")
        .Field("isEnabled", &Button::isEnabled_)
        .Field("onClick", &Button::onClick);
    ComponentRegistry::Register<Slider>("ui.Slider")
        .Field("value", &Slider::value_)
        .Field("numberOfSteps", &Slider::numberOfSteps_)
        .Field("foregroundWidget", &Slider::foregroundWidget_)
        .Field("fullWidth", &Slider::fullWidth_);
    // A value that arrives through this binding does not pass through SetValue: it is not cut to
    // the character limit and raises no onChange. Input::Awake then puts it in the label. The
    // onChange and onSubmit events have no key here, unlike the button's onClick.
    ComponentRegistry::Register<Input>("ui.Input")
        .Field("value", &Input::value_)
        .Field("label", &Input::label_)
        .Field("defaultText", &Input::defaultText_)
        .Field("characterLimit", &Input::characterLimit_)
        .Field("inputType", &Input::inputType_)
        .Field("validation", &Input::validation_);
    ComponentRegistry::Register<ScrollView>("ui.ScrollView")
        .Field("movement", &ScrollView::movement_)
        .Field("viewSize", &ScrollView::viewSize_)
        .Field("restrictWithinPanel", &ScrollView::restrictWithinPanel_);
    // repositionNow_ has no key, as it is a request made at run time; the first layout comes from
    // Start.
    ComponentRegistry::Register<Grid>("ui.Grid")
        .Field("arrangement", &Grid::arrangement_)
        .Field("sorting", &Grid::sorting_)
        .Field("cellWidth", &Grid::cellWidth_)
        .Field("cellHeight", &Grid::cellHeight_)
        .Field("maxPerLine", &Grid::maxPerLine_)
        .Field("hideInactive", &Grid::hideInactive_);
    ComponentRegistry::Register<Root>("ui.Root")
        .Field("scalingStyle", &Root::scalingStyle_)
        .Field("manualWidth", &Root::manualWidth_)
        .Field("manualHeight", &Root::manualHeight_)
        .Field("minimumHeight", &Root::minimumHeight_)
        .Field("maximumHeight", &Root::maximumHeight_)
        .Field("fitWidth", &Root::fitWidth_)
        .Field("fitHeight", &Root::fitHeight_);
    // The registered name is "ui.Tweener" although the class is UITweener. The four tween types
    // below take timing, style and ease from it through Base.
    ComponentRegistry::Register<UITweener>("ui.Tweener")
        .Field("duration", &UITweener::duration_)
        .Field("delay", &UITweener::delay_)
        .Field("style", &UITweener::style_)
        .Field("ease", &UITweener::ease_)
        .Field("ignoreTimeScale", &UITweener::ignoreTimeScale_);
    // "from" and "to" are registered with each tween type, not with the base, so a new tween type
    // has to list its own pair.
    ComponentRegistry::Register<TweenAlpha>("ui.TweenAlpha")
        .Base<UITweener>()
        .Field("from", &TweenAlpha::from_)
        .Field("to", &TweenAlpha::to_);
    // Of the four tween types this one alone has an extra key, "worldSpace".
    ComponentRegistry::Register<TweenPosition>("ui.TweenPosition")
        .Base<UITweener>()
        .Field("from", &TweenPosition::from_)
        .Field("to", &TweenPosition::to_)
        .Field("worldSpace", &TweenPosition::worldSpace_);
    ComponentRegistry::Register<TweenScale>("ui.TweenScale")
        .Base<UITweener>()
        .Field("from", &TweenScale::from_)
        .Field("to", &TweenScale::to_);
    ComponentRegistry::Register<TweenColor>("ui.TweenColor")
        .Base<UITweener>()
        .Field("from", &TweenColor::from_)
        .Field("to", &TweenColor::to_);
    // The key "depth" is also used by Panel and Widget, each time bound to that class's own
    // member.
    ComponentRegistry::Register<Camera>("ui.Camera")
        .Field("orthographicSize", &Camera::orthographicSize_)
        .Field("depth", &Camera::depth_)
        .Field("cullingMask", &Camera::cullingMask_);
}

}  // namespace ui
