/*
 * Runs each runtime layer's type registration in one fixed sequence and then installs the asset
 * resolver. Nothing here remembers an earlier call, so a repeated call runs every step again and
 * relies on each callee accepting that.
 */
#include "runtime/registration/RuntimeTypes.h"

#include "runtime/assets/Resources.h"
#include "runtime/audio/AudioTypes.h"
#include "runtime/behavior/Registration.h"
#include "runtime/dialogue/DialogueTypes.h"
#include "runtime/engine/Animator.h"
#include "runtime/engine/ParticleSystem.h"
#include "runtime/input/GestureController.h"
#include "runtime/physics2d/Collider2D.h"
#include "runtime/render/SpriteRenderer.h"
#include "runtime/skeleton/SkeletonAnimation.h"
#include "runtime/ui/Registration.h"

namespace runtime {

void RegisterRuntimeTypes() {
    // The toolkit's renderer comes first: sprite renderers are registered on it.
    ui::RegisterTypes();
    render::RegisterSpriteTypes();
    physics2d::RegisterPhysics2DTypes();
    engine::RegisterAnimationTypes();
    engine::RegisterParticleTypes();
    skeleton::RegisterSkeletonTypes();
    audio::RegisterAudioTypes();
    input::RegisterInputTypes();
    dialogue::RegisterDialogueTypes();
    behavior::RegisterBehaviorTypes();
    // Comes after the type registrations and registers no type itself.
    engine::Resources::InstallAssetResolver();
}

}  // namespace runtime
