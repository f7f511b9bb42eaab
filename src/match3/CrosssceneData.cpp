/*
 * Keeps static values alive across scene loads, and Reset must name each of them to bring back the
 * state of a fresh launch.
 */
#include "match3/CrosssceneData.h"

namespace Corvela {

bool CrosssceneData::openNextLevel = false;
bool CrosssceneData::win = false;
int CrosssceneData::passLevelCounter = 0;
int CrosssceneData::totalLevels = 0;
std::optional<std::string> CrosssceneData::selectedLanguage;

void CrosssceneData::Reset() {
    openNextLevel = false;
    win = false;
    passLevelCounter = 0;
    totalLevels = 0;
    selectedLanguage.reset();
}

}  // namespace Corvela
