/*
 * Binds text names to the types and members of the match-3 display code. One function makes a
 * chain of calls per type: Register takes the type with a "Corvela." name, and each Field pairs a
 * text key with a pointer to a public member. The compiler checks the member pointer but not the
 * key, so renaming a member in C++ leaves its key as it was. A type's default values and behaviour
 * stay in its own class; only the names are set here.
 */
#include "match3/presentation/PresentationTypes.h"

#include "match3/presentation/BoardPresenter.h"
#include "match3/presentation/CanvasHelper.h"
#include "match3/presentation/CharacterAnim.h"
#include "match3/presentation/DirectionCloudEffect.h"
#include "match3/presentation/DonutSettingsHandler.h"
#include "match3/presentation/MusicBase.h"
#include "match3/presentation/OrientationActivator.h"
#include "match3/presentation/OrientationCameraHandle.h"
#include "match3/presentation/OrientationGameCameraHandle.h"
#include "match3/presentation/OrientationHandle.h"
#include "match3/presentation/OrientationListener.h"
#include "match3/presentation/OrientationPanels.h"
#include "match3/presentation/ParticleSorting.h"
#include "match3/presentation/PopupWords.h"
#include "match3/presentation/ProgressBarScript.h"
#include "match3/presentation/RewardIcon.h"
#include "match3/presentation/SoundBase.h"
#include "runtime/audio/AudioClip.h"
#include "runtime/engine/ComponentRegistry.h"
#include "runtime/render/SpriteRenderer.h"
#include "runtime/ui/Camera.h"
#include "runtime/ui/Label.h"
#include "runtime/ui/Sprite.h"
#include "runtime/ui/Widget.h"

namespace Corvela {

// Works on types and member pointers alone, so no component has to exist when it runs.
void RegisterPresentationTypes() {
    using engine::ComponentRegistry;

    // The 23 keys here are the same 23 names that SoundBase::PlaySlot looks up in its own two
    // tables, and nothing ties the two lists together. A new slot needs its member, a Field here
    // and a row in PlaySlot; without the row, PlaySlot answers false for it. Field takes both
    // kinds of slot, a single clip such as click and a list such as swish. Odd spellings such as
    // appearStipedColorBomb are part of the key and must match in both places.
    ComponentRegistry::Register<SoundBase>("Corvela.SoundBase")
        .Field("click", &SoundBase::click)
        .Field("swish", &SoundBase::swish)
        .Field("drop", &SoundBase::drop)
        .Field("alert", &SoundBase::alert)
        .Field("timeOut", &SoundBase::timeOut)
        .Field("star", &SoundBase::star)
        .Field("gameOver", &SoundBase::gameOver)
        .Field("cash", &SoundBase::cash)
        .Field("destroy", &SoundBase::destroy)
        .Field("boostBomb", &SoundBase::boostBomb)
        .Field("boostColorReplace", &SoundBase::boostColorReplace)
        .Field("explosion", &SoundBase::explosion)
        .Field("explosion2", &SoundBase::explosion2)
        .Field("getStarIngr", &SoundBase::getStarIngr)
        .Field("strippedExplosion", &SoundBase::strippedExplosion)
        .Field("complete", &SoundBase::complete)
        .Field("block_destroy", &SoundBase::block_destroy)
        .Field("wrongMatch", &SoundBase::wrongMatch)
        .Field("noMatch", &SoundBase::noMatch)
        .Field("appearStipedColorBomb", &SoundBase::appearStipedColorBomb)
        .Field("appearPackage", &SoundBase::appearPackage)
        .Field("destroyPackage", &SoundBase::destroyPackage)
        .Field("colorBombExpl", &SoundBase::colorBombExpl);
    ComponentRegistry::Register<MusicBase>("Corvela.MusicBase").Field("music", &MusicBase::music);
    // Only the star markers are bound. maxWidth is public too but has no key, and OnEnable sets it
    // to 1 each time the bar is enabled. The order of stars matters: entry 0 is placed at star1,
    // entry 1 at star2, and entry 2 is shown at star3.
    ComponentRegistry::Register<ProgressBarScript>("Corvela.ProgressBarScript").Field("stars", &ProgressBarScript::stars);

    ComponentRegistry::Register<OrientationListener>("Corvela.OrientationListener").Field("mCamera", &OrientationListener::mCamera);
    ComponentRegistry::Register<OrientationPanels>("Corvela.OrientationPanels")
        .Field("panels", &OrientationPanels::panels)
        .Field("movesTransform", &OrientationPanels::movesTransform);
    // The keys repeat the members' spelling, double r included. Correcting one in the string alone
    // would change the name the field is known by.
    ComponentRegistry::Register<OrientationActivator>("Corvela.OrientationActivator")
        .Field("horrizontalObjects", &OrientationActivator::horrizontalObjects)
        .Field("horrizontalObjectsHD", &OrientationActivator::horrizontalObjectsHD)
        .Field("verticalObjects", &OrientationActivator::verticalObjects);
    // Names OrientationActivator as its base and lists no fields of its own. The base is
    // registered just above, so its entry exists by the time it is named here.
    ComponentRegistry::Register<CanvasActivator>("Corvela.CanvasActivator").Base<OrientationActivator>();
    ComponentRegistry::Register<CanvasScaler>("Corvela.CanvasScaler")
        .Field("referenceWidth", &CanvasScaler::referenceWidth)
        .Field("referenceHeight", &CanvasScaler::referenceHeight)
        .Field("screenMatchMode", &CanvasScaler::screenMatchMode)
        .Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight);
    ComponentRegistry::Register<CanvasHelper>("Corvela.CanvasHelper");
    ComponentRegistry::Register<OrientationRect>("Corvela.OrientationRect")
        .Field("orientation", &OrientationRect::orientation)
        .Field("rect", &OrientationRect::rect);
    ComponentRegistry::Register<OrientationObjects>("Corvela.OrientationObjects")
        .Field("obj", &OrientationObjects::obj)
        .Field("rects", &OrientationObjects::rects);
    ComponentRegistry::Register<OrientationHandle>("Corvela.OrientationHandle").Field("list", &OrientationHandle::list);
    ComponentRegistry::Register<OrientationCameraHandle>("Corvela.OrientationCameraHandle");
    ComponentRegistry::Register<OrientationGameCameraHandle>("Corvela.OrientationGameCameraHandle")
        .Field("mainCamera", &OrientationGameCameraHandle::mainCamera)
        .Field("topPanel", &OrientationGameCameraHandle::topPanel)
        .Field("bottomPanel", &OrientationGameCameraHandle::bottomPanel)
        .Field("orientationActivator", &OrientationGameCameraHandle::orientationActivator)
        .Field("offsetFieldPosition", &OrientationGameCameraHandle::offsetFieldPosition);

    // These four are registered by name only; with no Field call, none of their members can be
    // reached by key through this registration.
    ComponentRegistry::Register<DirectionCloudEffect>("Corvela.DirectionCloudEffect");
    ComponentRegistry::Register<CharacterAnim>("Corvela.CharacterAnim");
    ComponentRegistry::Register<PopupWords>("Corvela.PopupWords");
    ComponentRegistry::Register<DonutSettingsHandler>("Corvela.DonutSettingsHandler");
    ComponentRegistry::Register<ParticleSorting>("Corvela.ParticleSorting")
        .Field("sortingLayer", &ParticleSorting::sortingLayer)
        .Field("sortingOrder", &ParticleSorting::sortingOrder);
    // sprites is used by position: SetIconSprite(0) shows the first name with the coin texts and
    // SetIconSprite(1) the second with the life texts, so reordering the list separates pictures
    // from their texts.
    ComponentRegistry::Register<RewardIcon>("Corvela.RewardIcon")
        .Field("sprites", &RewardIcon::sprites)
        .Field("icon", &RewardIcon::icon)
        .Field("text", &RewardIcon::text)
        .Field("rewardName", &RewardIcon::rewardName);
    ComponentRegistry::Register<BoardPresenter>("Corvela.BoardPresenter").Field("pieceScale", &BoardPresenter::pieceScale);
}

}  // namespace Corvela
