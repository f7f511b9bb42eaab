#pragma once
// The kinds of actors on the garden map and the faces a character shows.
// Walkable-area sets are kept per actor type; faces pick animations.
#include <array>
#include <cstdint>
#include <string_view>
#include <utility>

#include "garden/scene/EnumText.h"

namespace Pellorin::Garden {

enum class ActorType : std::int32_t {
    Major = 0,
    Minor = 1,
};

enum class ActorFaceType : std::int32_t {
    None = 0,
    Front = 1,
    Front45 = 2,
    Back = 3,
    Back45 = 4,
};

template <>
struct EnumMembers<ActorType> {
    static constexpr std::array<std::pair<std::string_view, ActorType>, 2> members{{
        {"Major", ActorType::Major},
        {"Minor", ActorType::Minor},
    }};
};

template <>
struct EnumMembers<ActorFaceType> {
    static constexpr std::array<std::pair<std::string_view, ActorFaceType>, 5> members{{
        {"None", ActorFaceType::None},
        {"Front", ActorFaceType::Front},
        {"Front45", ActorFaceType::Front45},
        {"Back", ActorFaceType::Back},
        {"Back45", ActorFaceType::Back45},
    }};
};

}  // namespace Pellorin::Garden
