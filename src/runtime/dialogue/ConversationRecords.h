#pragma once
// What the conversation manager hands its UI: who speaks (CharacterInfo),
// one line with its sequence (Subtitle) and one choice of the player
// (Response).
#include <memory>
#include <string>
#include <vector>

#include "runtime/dialogue/Database.h"
#include "runtime/dialogue/FormattedText.h"

namespace engine {
class Transform;
}

namespace dialogue {

struct CharacterInfo {
    int id = 0;
    std::string nameInDatabase;
    std::string name;                    // the actor's display name (localized "DisplayName" field, else the name)
    engine::Transform* transform = nullptr;  // the scene actor, when the conversation was given one
    CharacterType characterType = CharacterType::NPC;
    std::string portrait;                // picture path; empty without portrait
    std::vector<std::string> alternatePortraits;

    // The picture for a [pic=n] / [picActor=n] number: 1 (and 0) the portrait,
    // n >= 2 the alternate portrait n - 1; the portrait when there is no such picture.
    [[nodiscard]] const std::string& GetPicOverride(int pic) const {
        const int index = pic - 2;
        if (index >= 0 && index < static_cast<int>(alternatePortraits.size()))
            return alternatePortraits[static_cast<std::size_t>(index)];
        return portrait;
    }

    [[nodiscard]] bool isPlayer() const { return characterType == CharacterType::PC; }
    [[nodiscard]] bool isNPC() const { return characterType == CharacterType::NPC; }
};

struct Subtitle {
    CharacterInfo speakerInfo;
    CharacterInfo listenerInfo;
    FormattedText formattedText;
    std::string sequence;
    const DialogueEntry* dialogueEntry = nullptr;
};

struct Response {
    FormattedText formattedText;
    const DialogueEntry* destinationEntry = nullptr;
    bool enabled = true;
};

}  // namespace dialogue
