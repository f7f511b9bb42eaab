/*
 * Plays one short text as a tween sequence and closes the box at its end. OnOpen turns the open
 * argument into text and starts the sequence through RefreshDisplay; the sequence's completion
 * runs back through the view's callback to the mediator, which calls UITool::Close. The view keeps
 * the running sequence, so that a new text or the destructor can kill it before its callbacks
 * fire.
 */
#include "framework/dialogs/MsgBoxDialog.h"

#include "framework/UITool.h"
#include "runtime/mvc/Notification.h"
#include "runtime/tween/Sequence.h"
#include "runtime/tween/TransformTweens.h"
#include "runtime/tween/Tweener.h"
#include "runtime/ui/Label.h"

namespace Pellorin {

MsgBoxView::MsgBoxView() : UIView(NAME, "UI", 3) {
    if (!gameObject()) return;
    tipLabel = FindControl<ui::Label>("parent/tipGo/tipLabel", "label");
}

MsgBoxView::~MsgBoxView() {
    // The sequence's callbacks refer to this view.
    if (textMoveSequence) textMoveSequence->Kill();
}

float MsgBoxView::Getter() const { return tipLabel ? tipLabel->alpha() : 0.0f; }

void MsgBoxView::Setter(float alpha) {
    if (tipLabel) tipLabel->SetAlpha(alpha);
}

// Resets the label, then builds the sequence. With the mediator's defaults (duration 0.5, delay 0)
// the text rises 50 units in 0.5 s, rests 1 s, and rises to 100 in another 0.5 s while its alpha
// goes from 1 to 0: 2 s in all.
void MsgBoxView::RefreshDisplay(const std::string& fields, float from, float to, float duration, float delay,
                                tween::Ease ease) {
    if (!tipLabel || !gameObject()) return;
    tipLabel->SetText(fields);
    tipLabel->SetAlpha(1.0f);
    engine::Transform* label = tipLabel->transform();
    // Back to the start position, since a killed sequence leaves the label wherever it was.
    label->SetLocalPosition({0, 0, 0});
    if (textMoveSequence) {
        textMoveSequence->Kill();  // not completed: the old text never closes the box
        textMoveSequence.reset();
    }
    std::weak_ptr<ui::Label> weakLabel = tipLabel;
    // Holds the label weakly: the tween can ask whether it still exists without keeping it alive.
    auto labelAlive = [weakLabel] { return engine::Alive(weakLabel.lock()); };
    auto fade = [this, labelAlive, duration, delay, ease](float end) {
        auto t = tween::To([this] { return Getter(); }, [this](const float& a) { Setter(a); }, end, duration);
        t->SetTarget(tipLabel.get(), labelAlive).SetDelay(delay).SetEase(ease);
        return t;
    };
    // Heights taken now, from the label's start at 0.
    const float y = label->localPosition().y;
    auto sequence = tween::CreateSequence();
    // Join runs a fade alongside the move appended just before it. The label already starts at
    // alpha 1, so with the default "to" of 1 the first fade changes nothing visible.
    sequence->Append(tween::LocalMoveY(label, y + 50, duration)->SetDelay(delay).SetEase(ease).Handle())
        .Join(fade(to))
        .AppendInterval(1.0f)
        .Append(tween::LocalMoveY(label, y + 100, duration)->SetDelay(delay).SetEase(ease).Handle())
        .Join(fade(from));
    sequence->SetDelay(delay).SetEase(ease);
    sequence->OnComplete([this] { OnFadeComplete(); });
    textMoveSequence = sequence;
}

void MsgBoxView::OnFadeComplete() {
    // Calls a copy, so the function object stays alive even if the call replaces the member.
    auto callback = onFadeComplete;
    if (callback) callback();
    textMoveSequence.reset();
}

MsgBoxMediator::MsgBoxMediator() : UIMediator(NAME, std::make_shared<MsgBoxView>()) {}

void MsgBoxMediator::OnOpen() {
    auto view = View<MsgBoxView>();
    if (!view) return;
    // The view stores this callback, so a strong pointer here would let the view keep its mediator
    // alive.
    std::weak_ptr<UIMediator> weak = weak_from_this();
    // Assigned, not added: reopening the box replaces the callback, so one ending text closes it
    // once.
    view->onFadeComplete = [weak] {
        if (auto self = weak.lock()) static_cast<MsgBoxMediator*>(self.get())->OnFadeComplete();
    };
    // The argument's text form; no argument shows an empty text.
    const std::any& args = view->oArgs();
    const std::string text = args.has_value() ? mvc::DescribeBody(args) : std::string();
    view->RefreshDisplay(text, from, to, duration, delay, ease);
}

void MsgBoxMediator::OnFadeComplete() { UITool::Close(NAME); }

}  // namespace Pellorin
