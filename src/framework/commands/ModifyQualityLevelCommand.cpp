/*
 * Tries the body as a QualityLevel, then as text, then as a number, and sets the engine's quality
 * level from the first form that fits. Text returns even without a match, so only bodies that fit
 * no form reach the error log.
 */
#include "framework/commands/ModifyQualityLevelCommand.h"

#include <algorithm>

#include "framework/FlatTable.h"
#include "framework/commands/CommandSupport.h"
#include "framework/commands/DisplaySettings.h"
#include "runtime/engine/Application.h"
#include "runtime/engine/Debug.h"

namespace Pellorin {

void ModifyQualityLevelCommand::Execute(mvc::INotification& notification) {
    const std::any& body = notification.Body();
    if (const auto* level = std::any_cast<QualityLevel>(&body)) {
        engine::Application::SetQualityLevel(static_cast<int>(*level));
        return;
    }
    if (auto text = BodyAsText(body)) {
        const auto& names = DisplaySettings::QualityNames();
        auto found = std::find(names.begin(), names.end(), *text);
        // The position in the name list is the level, so the order of QualityNames must match the
        // engine's levels.
        if (found != names.end()) engine::Application::SetQualityLevel(static_cast<int>(found - names.begin()));
        return;
    }
    if (auto number = BodyAsNumber(body)) {
        // NaN, the infinities and numbers beyond 32 bits do not convert (and are logged below).
        if (auto level = ToInt32(*number)) {
            // For example, 9 becomes 5 and -2 becomes 0.
            engine::Application::SetQualityLevel(std::clamp(*level, 0, 5));
            return;
        }
    }
    engine::Debug::LogError("[ERROE]  Modify Quality Level Error!");
}

}  // namespace Pellorin
