#pragma once
// Open arguments of two system dialogs: the update dialog takes an
// UpdateAppArgs, the tooltip a TooltipArgs whose callback learns which button
// closed it.
#include <cstdint>
#include <string>
#include <utility>

#include "runtime/engine/Delegate.h"

namespace Pellorin {

struct UpdateAppArgs {
    UpdateAppArgs() = default;
    UpdateAppArgs(std::string title, std::string text, std::int32_t type, std::string shareURL = {},
                  std::string downloadURL = {})
        : title(std::move(title)),
          text(std::move(text)),
          type(type),
          shareURL(std::move(shareURL)),
          downloadURL(std::move(downloadURL)) {}

    // The framework's network warning (type 255).
    [[nodiscard]] static UpdateAppArgs NetworkWarning() { return {"网络异常", "请检查您的网络设置！", 255}; }

    std::string title;
    std::string text;
    // 1 new version (first button: in-app update), 2 (first button: quit),
    // 255 network warning (no button action); any other value acts like 255.
    std::int32_t type = 0;
    std::string shareURL;     // the second button's web page; empty for none
    std::string downloadURL;  // the app package address; empty for none
};

struct TooltipArgs {
    enum class Result : std::int32_t { OnClose = 0, OnAgain = 1 };
    // Told which button closed the tooltip and the tooltip's mType.
    using OnClickResult = engine::Delegate<void(Result result, int type)>;

    TooltipArgs() = default;
    TooltipArgs(std::string title, std::string text, std::int32_t type, OnClickResult callback = {})
        : mTitle(std::move(title)), mText(std::move(text)), mType(type), mCallback(std::move(callback)) {}

    std::string mTitle;
    std::string mText;
    std::int32_t mType = 0;  // 1 success, any other value failure
    OnClickResult mCallback;  // may be empty: then nothing is told
};

}  // namespace Pellorin
