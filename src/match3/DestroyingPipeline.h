#pragma once
// The match-3's single destruction queue (one scene component,
// DestroyingPipeline::THIS): swaps, special pieces and boosts hand it
// batches of pieces with optional waits; it destroys them piece by piece in
// queue order and calls each batch's callback when the batch is done. The
// move loop waits on it through WaitWhileDestroyPipeline.
#include <functional>
#include <memory>
#include <vector>

#include "match3/LevelManagerMoveLoop.h"
#include "runtime/engine/Behaviour.h"
#include "runtime/engine/Routine.h"

namespace Corvela {

namespace Scripts::Items {
class Item;
}

// One batch: the pieces (held weakly: a piece that went away meanwhile is skipped), the callback and the waits.
struct DestroyBunch {
    std::vector<std::weak_ptr<Scripts::Items::Item>> items;
    std::function<void()> callback;
    Delays delays;
    int id = 0;
};

class DestroyingPipeline final : public engine::Behaviour {
public:
    ~DestroyingPipeline() override;
    static DestroyingPipeline* THIS;
    // The scene's pipeline, made on an object "DestroyingPipeline" when the scene has none.
    static DestroyingPipeline& Instance();

    std::vector<DestroyBunch> pipeline;

    // Queues a batch. A piece listed twice is queued once, so it is destroyed and counted once.
    void DestroyItems(const std::vector<Scripts::Items::Item*>& items, Delays delays, std::function<void()> callback);

private:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    engine::Routine Run();
    int nextId_ = 1;
};

}  // namespace Corvela
