/*
 * Turns several body kinds into one optional whole number and sets it as the target frame rate
 * after clamping. An empty optional means the body could not be read, so the rate stays as it was.
 */
#include "framework/commands/ModifyFrameRateCommand.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "framework/FlatTable.h"
#include "framework/commands/CommandSupport.h"
#include "runtime/engine/Application.h"

namespace Pellorin {
namespace {

// A whole decimal number with an optional sign, blanks around it allowed.
std::optional<std::int32_t> ParseWholeNumber(std::string text) {
    // std::isspace needs a value in the unsigned char range, hence the parameter type.
    auto notBlank = [](unsigned char c) { return !std::isspace(c); };
    text.erase(text.begin(), std::find_if(text.begin(), text.end(), notBlank));
    text.erase(std::find_if(text.rbegin(), text.rend(), notBlank).base(), text.end());
    const char* first = text.data();
    const char* last = text.data() + text.size();
    // std::from_chars accepts a minus sign but no plus sign, so the plus is skipped by hand.
    if (first != last && *first == '+') ++first;
    std::int32_t value = 0;
    auto [end, error] = std::from_chars(first, last, value);
    // Text must be used up to its end: " +45 " gives 45, while "60fps", blank text and numbers
    // beyond 32 bits give nothing.
    if (error != std::errc() || end != last || first == last) return std::nullopt;
    return value;
}

}  // namespace

void ModifyFrameRateCommand::Execute(mvc::INotification& notification) {
    const std::any& body = notification.Body();
    std::optional<std::int32_t> rate;
    if (!body.has_value()) {
        // Zero is below the range, so a missing body ends up as 30.
        rate = 0;
    } else if (auto number = BodyAsNumber(body)) {
        rate = ToInt32(*number);
    } else if (auto text = BodyAsText(body)) {
        rate = ParseWholeNumber(*text);
    }
    if (!rate) {
        LogBodyTypeError("ModifyFrameRateCommand");
        return;
    }
    engine::Application::SetTargetFrameRate(std::clamp(*rate, 30, 60));
}

}  // namespace Pellorin
