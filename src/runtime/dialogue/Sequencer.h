#pragma once
// Runs sequences (grammar in SequenceParser.h) on its scene object: each item
// becomes a command from SequencerCommands when its start comes (at once,
// after its delay, or when its sequencer message arrives), and the sequencer
// drives the commands' phases in its Update. An unknown word or an item that
// does not read is logged with the sequence and skipped.
//
// SequencerMessage(message) reaches every live sequencer: items waiting for
// the message start and onMessage gets it; each object that holds
// sequencers gets "OnSequencerMessage" once.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/dialogue/SequenceParser.h"
#include "runtime/dialogue/SequencerCommand.h"
#include "runtime/engine/Behaviour.h"
#include "runtime/engine/Delegate.h"

namespace dialogue {

class Sequencer : public engine::Behaviour {
public:
    Sequencer();
    ~Sequencer() override;

    // Starts the items of a sequence beside what already runs.
    void PlaySequence(std::string_view sequence);
    // Ends every running command (OnEnded, then destroyed) and drops waiting items.
    void StopAll();
    // Commands running or items waiting to start.
    [[nodiscard]] bool isPlaying() const { return !running_.empty() || !waiting_.empty(); }
    [[nodiscard]] const std::vector<std::shared_ptr<SequencerCommand>>& runningCommands() const { return running_; }

    // A sequencer message to this sequencer (and, with notifyObject, as
    // "OnSequencerMessage" to the components of its object).
    void OnSequencerMessage(const std::string& message, bool notifyObject = true);
    // A sequencer message to every live sequencer.
    static void SequencerMessage(const std::string& message);

    // Raised for each message this sequencer receives.
    engine::Event<void(const std::string&)> onMessage;
    // Raised by the word ContinueConversation().
    engine::Event<void()> onContinue;
    // Raised when the last running command or waiting item is gone.
    engine::Event<void()> onFinished;

    // For the commands: a command has called Stop.
    void CommandFinished(SequencerCommand& command);

private:
    struct Waiting {
        SequenceItem item;
        float startTime;  // sequencer time at which a delayed item starts
        std::string sequence;
    };
    void Update() override;
    void OnDestroy() override;
    void Start(const SequenceItem& item, const std::string& sequence);
    void End(const std::shared_ptr<SequencerCommand>& command);
    void CheckFinished();

    std::vector<std::shared_ptr<SequencerCommand>> running_;
    std::vector<Waiting> waiting_;
    float time_ = 0;
    bool wasPlaying_ = false;
};

}  // namespace dialogue
