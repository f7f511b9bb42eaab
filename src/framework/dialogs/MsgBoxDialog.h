#pragma once
// The floating message box: a short text rises, rests, rises again while it
// fades out, and the box closes itself. Opening it again while a text shows
// starts over with the new text; the old text's end is never reported.
#include <functional>
#include <memory>
#include <string>

#include "framework/UIMediator.h"
#include "framework/UIView.h"
#include "runtime/tween/Ease.h"

namespace ui {
class Label;
}
namespace tween {
class Sequence;
}

namespace Pellorin {

class MsgBoxView : public UIView {
public:
    static constexpr const char* NAME = "MsgBoxView";
    MsgBoxView();
    ~MsgBoxView() override;

    void RefreshDisplay(const std::string& fields, float from, float to, float duration, float delay,
                        tween::Ease ease);
    // The label's alpha, as the fade tweens read and write it.
    [[nodiscard]] float Getter() const;
    void Setter(float alpha);
    void OnFadeComplete();

    std::shared_ptr<ui::Label> tipLabel;
    std::function<void()> onFadeComplete;
    std::shared_ptr<tween::Sequence> textMoveSequence;
};

class MsgBoxMediator : public UIMediator {
public:
    static constexpr const char* NAME = "MsgBoxMediator";
    MsgBoxMediator();

    void OnOpen() override;
    void OnFadeComplete();

    float from = 0.0f;
    float to = 1.0f;
    float duration = 0.5f;
    float delay = 0.0f;
    tween::Ease ease = tween::Ease::Linear;
};

}  // namespace Pellorin
