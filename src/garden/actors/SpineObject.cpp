/*
 * Drives one pooled skeletal figure through its life. Waking caches weak handles to the component
 * and renderer, so both read as null once the object is gone. After a spawn, Initialize supplies
 * the data and PlayAnimation starts a track.
 */
#include "garden/actors/SpineObject.h"

#include "runtime/engine/GameObject.h"
#include "runtime/engine/Transform.h"
#include "runtime/skeleton/SkeletonAnimation.h"
#include "runtime/skeleton/SkeletonRenderer.h"

namespace Pellorin::Garden {

void SpineObject::OnAwake() {
    PoolObject::OnAwake();
    auto object = gameObject();
    if (!engine::Alive(object)) return;
    // The object's own renderer wins; the skeleton's is the fallback, and without either the
    // handle stays empty.
    auto figure = object->GetComponent<skeleton::SkeletonAnimation>();
    animation_ = figure;
    if (auto drawn = object->GetComponent<ui::Renderer>())
        renderer_ = drawn;
    else if (figure)
        renderer_ = std::static_pointer_cast<ui::Renderer>(figure->renderer());
}

void SpineObject::OnSpwan() {
    // The move comes before activation, so a reused object does not turn active where its last
    // user left it.
    if (auto* place = transform()) place->SetPosition({kParkingCoordinate, kParkingCoordinate, 0});
    PoolObject::OnSpwan();
}

void SpineObject::OnDespawn() {
    PoolObject::OnDespawn();
    name.clear();
    tag.clear();
}

void SpineObject::Initialize(const std::shared_ptr<skeleton::SkeletonDataAsset>& data) {
    auto figure = animation();
    if (!figure || figure->skeletonDataAsset == data) return;
    figure->skeletonDataAsset = data;
    figure->Initialize(true);
}

void SpineObject::PlayAnimation(std::string_view animationName, bool loop, float timeScale) {
    auto figure = animation();
    if (!figure) return;
    // A skeleton that is not yet built is built here, before its state is used.
    if (!figure->valid()) figure->Initialize(false);
    if (auto* state = figure->state()) state->ClearTrack(0);
    figure->loop = loop;
    figure->timeScale = timeScale;
    figure->SetAnimationName(animationName);
}

}  // namespace Pellorin::Garden
