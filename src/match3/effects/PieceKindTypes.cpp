/*
 * Fills the component registry with piece kinds and effect components, pairing each type with a
 * full name and chosen fields with a text name and a member pointer. Piece kinds go through
 * RegisterPiece, which adds the shared ItemKind base; the other components register directly.
 * State that belongs to a running effect, such as ComboBoom's mStarted, is not listed.
 */
#include "match3/effects/PieceKindTypes.h"

#include "match3/effects/ComboBoom.h"
#include "match3/effects/ExplAround.h"
#include "match3/effects/SplashParticles.h"
#include "match3/effects/StripedEffects.h"
#include "match3/effects/TeleportDirector.h"
#include "match3/effects/TrailEffect.h"
#include "match3/items/ItemIngredient.h"
#include "match3/items/ItemPackage.h"
#include "match3/items/ItemSimple.h"
#include "match3/items/ItemSpiral.h"
#include "match3/items/ItemStriped.h"
#include "match3/items/ItemTimeBomb.h"
#include "match3/items/PlusFiveBonus.h"
#include "runtime/audio/AudioSource.h"
#include "runtime/ui/Canvas.h"
#include "runtime/ui/Label.h"
#include "runtime/ui/Renderer.h"
#include "runtime/engine/ComponentRegistry.h"

namespace Corvela {

using engine::ComponentRegistry;
namespace items = Scripts::Items;

namespace {

// A kind under its full name; the fields every kind shares come with the ItemKind base.
template <typename Kind>
engine::TypeBuilder<Kind> RegisterPiece(const char* name) {
    // Returns the builder, so callers can chain their own fields after the shared ones. The
    // template keyword is required because the builder's type depends on Kind.
    return ComponentRegistry::Register<Kind>(std::string("Corvela.Scripts.Items.") + name).template Base<items::ItemKind>();
}

}  // namespace

void RegisterPieceKindTypes() {
    // These three add no fields of their own; they get just what the ItemKind base brings.
    RegisterPiece<items::ItemSimple>("ItemSimple");
    RegisterPiece<items::ItemIngredient>("ItemIngredient");
    RegisterPiece<items::ItemSpiral>("ItemSpiral");
    RegisterPiece<items::ItemPackage>("ItemPackage")
        .Field("explosion", &items::ItemPackage::explosion)
        .Field("explosion2", &items::ItemPackage::explosion2)
        .Field("priority", &items::ItemPackage::priority)
        .Field("canBeStarted", &items::ItemPackage::canBeStarted)
        .Field("packageType", &items::ItemPackage::packageType);
    RegisterPiece<items::ItemStriped>("ItemStriped")
        .Field("stripeEffectLength", &items::ItemStriped::stripeEffectLength)
        .Field("comboEffectLength", &items::ItemStriped::comboEffectLength);
    // The name keeps the small first letter of the class, unlike the other kinds; the text must
    // stay as it is for lookups by that name to match.
    RegisterPiece<items::itemTimeBomb>("itemTimeBomb")
        .Field("timer", &items::itemTimeBomb::timer)
        .Field("startTimer", &items::itemTimeBomb::startTimer)
        .Field("timerLabel", &items::itemTimeBomb::timerLabel)
        .Field("sprite", &items::itemTimeBomb::sprite)
        .Field("explosion", &items::itemTimeBomb::explosion);
    // Not registered as a piece kind, so it skips RegisterPiece and spells out the full name,
    // without the ItemKind base.
    ComponentRegistry::Register<items::ItemDestroyAnimation>("Corvela.Scripts.Items.ItemDestroyAnimation");
    ComponentRegistry::Register<items::BombFailedAnimation>("Corvela.Scripts.Items.BombFailedAnimation")
        .Field("obj", &items::BombFailedAnimation::obj)
        .Field("wave", &items::BombFailedAnimation::wave);
    // From here on the types sit directly in Corvela, so their names carry no Scripts.Items part.
    ComponentRegistry::Register<PlusFiveBonus>("Corvela.PlusFiveBonus")
        .Field("sprite", &PlusFiveBonus::sprite)
        .Field("animation", &PlusFiveBonus::animation)
        .Field("seconds", &PlusFiveBonus::seconds);
    ComponentRegistry::Register<BindSortingOrder>("Corvela.BindSortingOrder")
        .Field("sourceObject", &BindSortingOrder::sourceObject)
        .Field("destObject", &BindSortingOrder::destObject)
        .Field("destObjectSR", &BindSortingOrder::destObjectSR)
        .Field("offset", &BindSortingOrder::offset);

    ComponentRegistry::Register<StripedEffects>("Corvela.StripedEffects")
        .Field("defaultOrder", &StripedEffects::defaultOrder)
        .Field("nominalLength", &StripedEffects::nominalLength);
    // A registered nominalLength lets a template replace the 0.8 s default that ComboBoom uses
    // without a particle system.
    ComponentRegistry::Register<ComboBoom>("Corvela.ComboBoom").Field("nominalLength", &ComboBoom::nominalLength);
    ComponentRegistry::Register<SplashParticles>("Corvela.SplashParticles")
        .Field("attached", &SplashParticles::attached)
        .Field("nominalLength", &SplashParticles::nominalLength);
    ComponentRegistry::Register<TrailEffect>("Corvela.TrailEffect").Field("explosion", &TrailEffect::explosion);
    ComponentRegistry::Register<TeleportDirector>("Corvela.TeleportDirector")
        .Field("endKey", &TeleportDirector::endKey)
        .Field("mask", &TeleportDirector::mask)
        .Field("sprites", &TeleportDirector::sprites)
        .Field("timelineDuration", &TeleportDirector::timelineDuration);
    // The centre piece and the rings are left out: the creator sets item, and FillArrays works the
    // rings out at Start. A template's duration is twice the length of a push, as Play uses half
    // of it.
    ComponentRegistry::Register<ExplAround>("Corvela.ExplAround")
        .Field("duration", &ExplAround::duration)
        .Field("curve", &ExplAround::curve)
        .Field("particle", &ExplAround::particle)
        .Field("startParticle", &ExplAround::startParticle)
        .Field("AudioSource", &ExplAround::AudioSource);
}

}  // namespace Corvela
