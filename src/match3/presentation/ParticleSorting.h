#pragma once
// Puts a particle effect's renderer on a sorting layer and order when it is created.
#include <string>

#include "runtime/engine/Behaviour.h"

namespace Corvela {

class ParticleSorting final : public engine::Behaviour {
public:
    std::string sortingLayer = "Default";
    int sortingOrder = 0;

private:
    void Awake() override;
};

}  // namespace Corvela
