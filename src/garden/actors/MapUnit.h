#pragma once
// A building of the garden map: the component on each object under
// "Buildings", named with the building's decimal id under a parent named
// with its area number. It shows its state either with sprite pieces loaded
// per state ("<piece>_<state>" or "<parent>_<state>_<piece>" from
// "MapAtlas_<area>") or with skeletal parts (MapUnitElement) playing
// per-state actions from "<building>_SkeletonData" of "MapSpines_<area>";
// starts the parts of a multi-part building one after another; and carries
// its interaction data and camera framing. Assets load only while the
// facade "AppFacade" exists.
//
// Every callback given to Change, Create or Destroy is answered exactly
// once: at the end of the last part's action, at once when that part has no
// animation for it or the building has no parts, or when a later action's
// callback replaces it while it still waits.
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "garden/actors/BuildingTypes.h"
#include "garden/actors/MapUnitRecords.h"
#include "runtime/engine/Behaviour.h"
#include "runtime/engine/Vector2.h"

namespace render {
class SpriteRenderer;
}
namespace tween {
class Tween;
}

namespace Pellorin::Garden {

class MapUnitElement;

class MapUnit : public engine::Behaviour {
public:
    using Callback = std::function<void()>;

    // Authored fields (see the registration for their file names).
    MapArea area = MapArea::None;  // None: read from the parent's name at set-up
    int id = 0;                    // the object's name read at set-up
    BuildingSplicingType type = BuildingSplicingType::None;  // None: derived from the children
    BuildingState state = BuildingState::Shabby;             // shown when no saved state exists
    bool hasStyle = false;
    engine::Vector2 cameraPosition{0, 0};  // (0, 0): the building's position
    int cameraOrthoSize = 850;
    std::vector<std::shared_ptr<render::SpriteRenderer>> renderers;
    std::vector<std::shared_ptr<MapUnitElement>> elements;
    std::vector<MapUnitAnimationOption> animationOptions;
    std::vector<MapUnitInteractionSite> interactionSites;
    std::vector<MapUnitInteractionConfig> interactionConfigs;

    // The running staggered start of the parts, or null.
    [[nodiscard]] const std::shared_ptr<tween::Tween>& actionTweener() const { return actionTweener_; }

    void Idle(BuildingState idleState);
    void Click(MapUnitElement& element);
    void Choose(BuildingState chooseState) { DoAction(chooseState, BuildingAnimationType::Choose); }
    void Select(BuildingState selectState) { DoAction(selectState, BuildingAnimationType::Select); }
    void Change(BuildingState changeState, Callback callback);
    void Create(BuildingState createState, Callback callback);
    void Destroy(BuildingState destroyState, Callback callback);
    void Hide();
    [[nodiscard]] BuildingAnimationType GetAnimationType() const;
    void RefreshState(BuildingState shownState, bool preview);

    void DoAction(BuildingState actionState, BuildingAnimationType action);
    void DoActionWait(BuildingState actionState, BuildingAnimationType action, Callback callback, bool preview);

    // The id and area the set-up read; false when a name was not a number.
    [[nodiscard]] bool setUpValid() const { return setUpValid_; }

private:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void SetUp();
    void ShowSprites(BuildingState shownState);
    void LoadParts(BuildingState shownState);
    void StartStaggered(BuildingState actionState, BuildingAnimationType action, float delta);
    void KillStagger(bool clearTracks);

    std::shared_ptr<tween::Tween> actionTweener_;
    bool setUpDone_ = false;
    bool setUpValid_ = true;
};

// Decimal text as a number in [min, max]; none for anything else (signs,
// spaces and fractions included).
[[nodiscard]] std::optional<int> ParseDecimalName(std::string_view text, int min, int max);

}  // namespace Pellorin::Garden
