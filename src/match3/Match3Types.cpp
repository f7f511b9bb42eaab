/*
 * Fills the component registry with the match-3's types, so that files can name them and set their
 * fields. RegisterMatch3Types first registers the runtime and HUD types, then makes its own
 * entries and calls the functions that add the presentation, goal, piece, bridge and bonus types.
 * Each Field call ties a key in the files to a member, so a member can be renamed freely while its
 * key has to stay as the files write it. The two JsonField readers at the top turn a written kind
 * into its enum value and report a bad one to the read context.
 */
#include "match3/Match3Types.h"

#include "match3/AI.h"
#include "match3/BridgeTypes.h"
#include "match3/BoostAnimation.h"
#include "match3/BoostIcon.h"
#include "match3/BoostShop.h"
#include "match3/ColorableComponent.h"
#include "match3/CreeperBlock.h"
#include "match3/DebugSettings.h"
#include "match3/FieldBoard.h"
#include "match3/GoalTracking.h"
#include "match3/HudTypes.h"
#include "match3/Item.h"
#include "match3/LevelManager.h"
#include "match3/ObjectPooler.h"
#include "match3/PieceLayer.h"
#include "match3/PreFailed.h"
#include "match3/presentation/PresentationTypes.h"
#include "match3/Square.h"
#include "match3/effects/PieceKindTypes.h"
#include "match3/items/ItemIngredient.h"
#include "match3/items/ItemPackage.h"
#include "match3/items/ItemSimple.h"
#include "match3/items/ItemSpiral.h"
#include "match3/items/ItemStriped.h"
#include "match3/items/ItemTimeBomb.h"
#include "match3/items/ItemMarmalade.h"
#include "match3/items/ItemMulticolor.h"
#include "match3/HandTutorial.h"
#include "match3/TutorialManager.h"
#include "runtime/engine/Animator.h"
#include "runtime/engine/ComponentRegistry.h"
#include "runtime/engine/LayerMask.h"
#include "runtime/engine/ParticleSystem.h"
#include "runtime/physics2d/Collider2D.h"
#include "runtime/registration/RuntimeTypes.h"
#include "runtime/skeleton/SkeletonAnimation.h"
#include "runtime/ui/Label.h"

namespace engine {

// Kinds are written by name ("SolidBlock", "PACKAGE") or by their stored number.
template <>
struct JsonField<Corvela::SquareTypes> {
    // Writes out only on success, so after an error the caller's value is the one it had before.
    // The error goes to the context and the return value; this function throws nothing itself for
    // a value of the wrong JSON type.
    static bool Read(const nlohmann::json& value, Corvela::SquareTypes& out, ReadContext& context) {
        std::optional<Corvela::SquareTypes> type;
        // The JSON value 3 is taken as a stored number if it is a valid kind, "3" in quotes goes
        // to the name parser, and 3.0 is refused because it isn't an integer in JSON terms. The
        // range check comes before the cast, since a static_cast would let an unknown number
        // through.
        if (value.is_string()) type = Corvela::ParseSquareType(value.get<std::string>());
        else if (value.is_number_integer() && Corvela::IsValidSquareType(value.get<int>()))
            type = static_cast<Corvela::SquareTypes>(value.get<int>());
        // Still empty when the number is no valid kind or the value is neither text nor an
        // integer, so one message covers these cases.
        if (!type) {
            context.Error("expected a square kind, got " + DescribeJson(value));
            return false;
        }
        out = *type;
        return true;
    }
};

// The same reader for piece kinds. Both specialisations have to stand before the registrations
// below: C++ requires an explicit specialisation to be declared before the first use that would
// instantiate the general template.
template <>
struct JsonField<Corvela::ItemsTypes> {
    static bool Read(const nlohmann::json& value, Corvela::ItemsTypes& out, ReadContext& context) {
        std::optional<Corvela::ItemsTypes> type;
        // Text goes to the parser and integers through the validity check, as for squares, but
        // against the piece kinds: a number valid in one enum needn't be valid in the other.
        if (value.is_string()) type = Corvela::ParseItemsType(value.get<std::string>());
        else if (value.is_number_integer() && Corvela::IsValidItemsType(value.get<int>()))
            type = static_cast<Corvela::ItemsTypes>(value.get<int>());
        if (!type) {
            context.Error("expected a piece kind, got " + DescribeJson(value));
            return false;
        }
        out = *type;
        return true;
    }
};

}  // namespace engine

namespace Corvela {

using engine::ComponentRegistry;
namespace items = Scripts::Items;

namespace {

// Registers one concrete piece class with ItemKind as its base. The name is put together here:
// "ItemSimple" becomes "Corvela.Scripts.Items.ItemSimple", and that full form is what a file has
// to write.
template <typename Kind>
void RegisterKind(const char* name) {
    // The word template is needed because the type returned by Register<Kind> depends on Kind;
    // without it the < after Base would be parsed as less-than.
    ComponentRegistry::Register<Kind>(std::string("Corvela.Scripts.Items.") + name).template Base<items::ItemKind>();
}

}  // namespace

// The order counts where one name is registered twice, as with BoostIcon below: the later entry is
// the one that stays. A type that files name needs an entry here or in one of the functions called
// from here.
void RegisterMatch3Types() {
    // The runtime types ours build on (renderers, colliders, animators, ...).
    runtime::RegisterRuntimeTypes();
    RegisterHudTypes();
    // The layer is named only while it has no name, so a name given earlier stays, and a second
    // call changes nothing.
    if (engine::LayerMask::LayerToName(kPieceLayer).empty())
        engine::LayerMask::SetLayerName(kPieceLayer, kPieceLayerName);

    ComponentRegistry::Register<Vector2Int>("Corvela.Vector2Int").Field("x", &Vector2Int::x).Field("y", &Vector2Int::y);

    // The key "AI" belongs to a member of these settings; the component registered below as
    // "Corvela.AI" is a separate type.
    ComponentRegistry::Register<DebugSettings>("Corvela.DebugSettings")
        .Field("BonusCombinesShowLog", &DebugSettings::BonusCombinesShowLog)
        .Field("DestroyLog", &DebugSettings::DestroyLog)
        .Field("FallingLog", &DebugSettings::FallingLog)
        .Field("StackTrace", &DebugSettings::StackTrace)
        .Field("ShowLogImmediately", &DebugSettings::ShowLogImmediately)
        .Field("AI", &DebugSettings::AI)
        .Field("AIRestart", &DebugSettings::AIRestart)
        .Field("testLevel", &DebugSettings::testLevel)
        .Field("TimeScaleUI", &DebugSettings::TimeScaleUI)
        .Field("TimeScaleItems", &DebugSettings::TimeScaleItems)
        .Field("enableHotkeys", &DebugSettings::enableHotkeys)
        .Field("Win", &DebugSettings::Win)
        .Field("Lose", &DebugSettings::Lose)
        .Field("Restart", &DebugSettings::Restart)
        .Field("SubSwitch", &DebugSettings::SubSwitch)
        .Field("Print", &DebugSettings::Print)
        .Field("Back", &DebugSettings::Back)
        .Field("Regen", &DebugSettings::Regen)
        .Field("TestLanguage", &DebugSettings::TestLanguage);
    ComponentRegistry::Register<WinReward>("Corvela.WinReward")
        .Field("levelsAmount", &WinReward::levelsAmount)
        .Field("winRewardAmount", &WinReward::winRewardAmount);
    // No fields to set: the entry exists so that a file can name the type.
    ComponentRegistry::Register<MapSwitcher>("Corvela.MapSwitcher");

    // objectToPool is the resource path of the template, and its part after the last slash is the
    // name copies are asked for by: "a/b" is asked for as "b". poolName names the scene object the
    // copies are grouped under, amountToPool is the number FillPool brings the pool up to, and
    // shouldExpand allows one more copy when none is free.
    ComponentRegistry::Register<ObjectPoolItem>("Corvela.ObjectPoolItem")
        .Field("objectToPool", &ObjectPoolItem::objectToPool)
        .Field("poolName", &ObjectPoolItem::poolName)
        .Field("amountToPool", &ObjectPoolItem::amountToPool)
        .Field("shouldExpand", &ObjectPoolItem::shouldExpand)
        .Field("inEditor", &ObjectPoolItem::inEditor);
    // ObjectPooler::LoadSettings asks for exactly this record; a settings asset of another type
    // leaves the pool without entries and logs an error.
    ComponentRegistry::Register<PoolerScriptable>("Corvela.PoolerScriptable").Field("itemsToPool", &PoolerScriptable::itemsToPool);
    // The key "name" sets templateName. On copies made by the pool, MakeCopy overwrites it with
    // the name from the pool entry.
    ComponentRegistry::Register<PoolBehaviour>("Corvela.PoolBehaviour").Field("name", &PoolBehaviour::templateName);
    // The group with this name is created at the top level of the scene; the pooler's other new
    // groups become its children.
    ComponentRegistry::Register<ObjectPooler>("Corvela.ObjectPooler").Field("rootPoolName", &ObjectPooler::rootPoolName);

    // The keys match the member names except the last, where "DebugSettings" sets debugSettings.
    // Keep the capital in the key, or files that use it no longer reach the member.
    ComponentRegistry::Register<LevelManager>("Corvela.LevelManager")
        .Field("fieldBoardPrefab", &LevelManager::fieldBoardPrefab)
        .Field("fieldsParent", &LevelManager::fieldsParent)
        .Field("squareWidth", &LevelManager::squareWidth)
        .Field("fallingCurve", &LevelManager::fallingCurve)
        .Field("waitAfterFall", &LevelManager::waitAfterFall)
        .Field("currentLevel", &LevelManager::currentLevel)
        .Field("emptyBoostIcon", &LevelManager::emptyBoostIcon)
        .Field("InGameBoosts", &LevelManager::InGameBoosts)
        .Field("gratzWords", &LevelManager::gratzWords)
        .Field("winTrail", &LevelManager::winTrail)
        .Field("movesTransform", &LevelManager::movesTransform)
        .Field("NoMoreMatches", &LevelManager::NoMoreMatches)
        .Field("popupScore", &LevelManager::popupScore)
        .Field("showPopupScores", &LevelManager::showPopupScores)
        .Field("scoresColors", &LevelManager::scoresColors)
        .Field("scoresColorsOutline", &LevelManager::scoresColorsOutline)
        .Field("FailedCost", &LevelManager::FailedCost)
        .Field("ExtraFailedMoves", &LevelManager::ExtraFailedMoves)
        .Field("ExtraFailedSecs", &LevelManager::ExtraFailedSecs)
        .Field("DebugSettings", &LevelManager::debugSettings);
    ComponentRegistry::Register<GameBlocker>("Corvela.GameBlocker");
    // squareWidth is a member of its own here, beside the one in LevelManager; setting one in a
    // file doesn't change the other.
    ComponentRegistry::Register<FieldBoard>("Corvela.FieldBoard")
        .Field("squarePrefab", &FieldBoard::squarePrefab)
        .Field("squareSprite1", &FieldBoard::squareSprite1)
        .Field("squareWidth", &FieldBoard::squareWidth)
        .Field("squareHeight", &FieldBoard::squareHeight)
        .Field("firstSquarePosition", &FieldBoard::firstSquarePosition)
        .Field("GameField", &FieldBoard::GameField);
    // cannotBeDestroy and undestroyable are two separate members in spite of their close names, so
    // a template sets each for itself.
    ComponentRegistry::Register<Square>("Corvela.Square")
        .Field("score", &Square::score)
        .Field("type", &Square::type)
        .Field("canMoveIn", &Square::canMoveIn)
        .Field("canMoveOut", &Square::canMoveOut)
        .Field("cannotBeDestroy", &Square::cannotBeDestroy)
        .Field("undestroyable", &Square::undestroyable)
        .Field("sizeInSquares", &Square::sizeInSquares)
        .Field("aboveItem", &Square::aboveItem)
        .Field("borderSprite", &Square::borderSprite)
        .Field("sprite", &Square::sprite)
        .Field("isSquareToClear", &Square::isSquareToClear);
    // Lists no keys of its own and names Square as its base, whose entry stands just above. The
    // creeper and thriving blocks further down do the same.
    ComponentRegistry::Register<SubSquare>("Corvela.SubSquare").Base<Square>();
    // Unlike SubSquare, this entry names no base; it carries only its layers.
    ComponentRegistry::Register<LayeredBlock>("Corvela.LayeredBlock").Field("layers", &LayeredBlock::layers);
    ComponentRegistry::Register<Teleport>("Corvela.Teleport");

    ComponentRegistry::Register<SpritePerLevel>("Corvela.SpritePerLevel")
        .Field("level", &SpritePerLevel::level)
        .Field("Sprites", &SpritePerLevel::Sprites);
    // Keys are case-sensitive text: "iColorableComponents" is a field, while "IColorableComponent"
    // is part of the type's own name.
    ComponentRegistry::Register<IColorableComponent>("Corvela.IColorableComponent")
        .Field("color", &IColorableComponent::color)
        .Field("Sprites", &IColorableComponent::Sprites)
        .Field("randomEditorSprite", &IColorableComponent::randomEditorSprite)
        .Field("RandomColorOnAwake", &IColorableComponent::RandomColorOnAwake)
        .Field("iColorableComponents", &IColorableComponent::iColorableComponents);
    ComponentRegistry::Register<NestedColor>("Corvela.NestedColor");

    // The pooler looks for this component to tell pieces from other copies: PutBack restores the
    // picture only where it is found. The flag canBePooled, which holds a piece back in the pool,
    // has no key here because it is running state.
    ComponentRegistry::Register<items::Item>("Corvela.Scripts.Items.Item")
        .Field("Combinable", &items::Item::Combinable)
        .Field("CombinableWithBonus", &items::Item::CombinableWithBonus)
        .Field("scoreForItem", &items::Item::scoreForItem)
        .Field("SpawnAmount", &items::Item::SpawnAmount)
        .Field("currentType", &items::Item::currentType)
        .Field("plusTime", &items::Item::plusTime);
    // "explodable" and "ActivateByExplosion" set the same member, so files may use either key. A
    // file with both, holding different values, would end up with whichever is read last.
    ComponentRegistry::Register<items::ItemKind>("Corvela.Scripts.Items.ItemKind")
        .Base<items::Item>()
        .Field("explodable", &items::ItemKind::ActivateByExplosion)
        .Field("ActivateByExplosion", &items::ItemKind::ActivateByExplosion)
        .Field("StaticOnStart", &items::ItemKind::StaticOnStart);
    // The kinds follow ItemKind, which each of them names as base and which in turn names Item. A
    // new piece class of this sort needs its own line here before a template can name it.
    RegisterKind<items::ItemSimple>("ItemSimple");
    RegisterKind<items::ItemMulticolor>("ItemMulticolor");
    RegisterKind<items::ItemMarmalade>("ItemMarmalade");
    RegisterKind<items::ItemPackage>("ItemPackage");
    RegisterKind<items::ItemStriped>("ItemStriped");
    RegisterKind<items::ItemIngredient>("ItemIngredient");
    RegisterKind<items::ItemSpiral>("ItemSpiral");
    RegisterKind<items::itemTimeBomb>("itemTimeBomb");
    // In-level presentation: sound, music, score bar, camera fit, orientation layout, board sprites.
    RegisterPresentationTypes();
    // Goals: pictures, markers, goal icons.
    RegisterGoalTypes();
    // Possible moves and hints; creeper vines and thriving blocks.
    ComponentRegistry::Register<AI>("Corvela.AI")
        .Field("changeTipAI", &AI::changeTipAI)
        .Field("squareHints", &AI::squareHints);
    // Only the base is given. blockCreated and createdAt are static members shared by all blocks
    // of the type, so they aren't set per template; ResetMatch3State clears them.
    ComponentRegistry::Register<CreeperBlock>("Corvela.CreeperBlock").Base<Square>();
    ComponentRegistry::Register<ThrivingBlock>("Corvela.ThrivingBlock").Base<Square>();
    // Plain and bonus pieces, their effects (match3/effects/PieceKindTypes.cpp).
    RegisterPieceKindTypes();
    // level start, menus and the Lua bridge
    RegisterBridgeTypes();
    // Colour bomb, marmalade and their effects.
    items::RegisterMulticolorTypes();
    items::RegisterMarmaladeTypes();

    // Level flow: boost icons, the level tutorial and its pointing hand.
    ComponentRegistry::Register<BoostIcon>("Corvela.BoostIcon").Field("type", &BoostIcon::type).Field("checkOn", &BoostIcon::checkOn);
    // "tutorial" and "tutorials" are different members one letter apart; a slip in a file would
    // address the other one.
    ComponentRegistry::Register<TutorialManager>("Corvela.TutorialManager")
        .Field("tutorial", &TutorialManager::tutorial)
        .Field("text", &TutorialManager::text)
        .Field("tutorials", &TutorialManager::tutorials);
    ComponentRegistry::Register<HandTutorial>("Corvela.HandTutorial").Field("tutorialManager", &HandTutorial::tutorialManager);

    // Boosts and the boost shop (the icon's full field list replaces the level flow's entry above).
    ComponentRegistry::Register<BoostProduct>("Corvela.BoostProduct")
        .Field("boostType", &BoostProduct::boostType)
        .Field("icon", &BoostProduct::icon)
        .Field("description", &BoostProduct::description)
        .Field("descriptionLocalizationRefrence", &BoostProduct::descriptionLocalizationRefrence)
        .Field("name", &BoostProduct::name)
        .Field("nameLocalizationReference", &BoostProduct::nameLocalizationReference)
        .Field("count", &BoostProduct::count)
        .Field("GemPrices", &BoostProduct::GemPrices)
        .Field("boostIconObject", &BoostProduct::boostIconObject);
    // The earlier keys "type" and "checkOn" are repeated because nothing carries over from a
    // replaced entry. This call has to stay after the short one: in the opposite order
    // "boostCount", "plus", "counter", "check" and "boostProduct" would be lost.
    ComponentRegistry::Register<BoostIcon>("Corvela.BoostIcon")
        .Field("boostCount", &BoostIcon::boostCount)
        .Field("type", &BoostIcon::type)
        .Field("plus", &BoostIcon::plus)
        .Field("counter", &BoostIcon::counter)
        .Field("check", &BoostIcon::check)
        .Field("boostProduct", &BoostIcon::boostProduct)
        .Field("checkOn", &BoostIcon::checkOn);
    // description and boostName are members of the shop, separate from the description and name
    // that each BoostProduct carries.
    ComponentRegistry::Register<BoostShop>("Corvela.BoostShop")
        .Field("boostProducts", &BoostShop::boostProducts)
        .Field("description", &BoostShop::description)
        .Field("boostName", &BoostShop::boostName)
        .Field("boostType", &BoostShop::boostType)
        .Field("idleAnim", &BoostShop::idleAnim)
        .Field("stopAnim", &BoostShop::stopAnim)
        .Field("animLoopCount", &BoostShop::animLoopCount);
    ComponentRegistry::Register<BoostAnimation>("Corvela.BoostAnimation").Field("square", &BoostAnimation::square);
    // Failure and revive offer: the failure banner's faces.
    ComponentRegistry::Register<PreFailed>("Corvela.PreFailed")
        .Field("spriteTime", &PreFailed::spriteTime)
        .Field("objects", &PreFailed::objects);
}

}  // namespace Corvela
