/*
 * Moves its object to the current field's position every frame, at z 0, and leaves it in place
 * while no level or field exists.
 */
#include "match3/presentation/PopupWords.h"

#include "match3/FieldBoard.h"
#include "match3/LevelManager.h"
#include "runtime/engine/Transform.h"

namespace Corvela {

void PopupWords::Update() {
    LevelManager* level = LevelManager::THIS;
    FieldBoard* field = level ? level->field() : nullptr;
    if (!field) return;
    const engine::Vector2 p = field->GetPosition();
    transform()->SetPosition(engine::Vector3(p.x, p.y, 0));
}

}  // namespace Corvela
