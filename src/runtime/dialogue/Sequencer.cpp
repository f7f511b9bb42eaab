/*
 * Starts the parsed items of a sequence at once, after a delay or on a message, and drives the
 * resulting commands frame by frame. Items move from waiting_ to running_ through Start and leave
 * through End, whether a command stops, throws or is cut off by StopAll. Commands and listeners
 * can call back into the sequencer at nearly any step, so loops work on copies or on lists taken
 * out of the members first. A process-wide list of live sequencers carries messages between them.
 */
#include "runtime/dialogue/Sequencer.h"

#include <algorithm>
#include <exception>

#include <fmt/format.h>

#include "runtime/engine/Debug.h"
#include "runtime/engine/Time.h"

namespace dialogue {

namespace {

// Holds plain pointers without owning them; the constructor and destructor keep the list in step
// with the objects that exist.
std::vector<Sequencer*>& LiveSequencers() {
    static std::vector<Sequencer*> live;
    return live;
}

void LogPhaseError(const SequencerCommand& command, const char* phase, const std::string& sequence,
                   std::string_view what) {
    engine::Debug::LogError(fmt::format("[ERROR] sequencer: command {} failed in {} (sequence \"{}\"): {}",
                                        command.word(), phase, sequence, what));
}

}  // namespace

Sequencer::Sequencer() { LiveSequencers().push_back(this); }

Sequencer::~Sequencer() { std::erase(LiveSequencers(), this); }

void Sequencer::PlaySequence(std::string_view sequence) {
    const std::string text(sequence);
    ParsedSequence parsed = ParseSequence(sequence);
    for (const std::string& error : parsed.errors)
        engine::Debug::LogWarning(fmt::format("[WARNING] sequencer: in sequence \"{}\", item {} does not read; skipped",
                                              text, error));
    for (SequenceItem& item : parsed.items) {
        if (!item.waitForMessage.empty() || item.delay > 0) {
            // time_ advances only in Update: at time_ 4, "after 1.5" gives 5.5. For an item with
            // "when" the start time is not used. "after 0" does not come here and starts at once.
            const float startTime = time_ + item.delay;
            waiting_.push_back(Waiting{std::move(item), startTime, text});
        } else {
            Start(item, text);
        }
    }
    // Start sets the flag for commands it creates; this covers a sequence whose items are all
    // still waiting.
    wasPlaying_ = wasPlaying_ || isPlaying();
    CheckFinished();
}

void Sequencer::Start(const SequenceItem& item, const std::string& sequence) {
    engine::GameObject* host = owner();
    if (!host) return;
    if (!SequencerCommands::Has(item.word)) {
        engine::Debug::LogWarning(
            fmt::format("[WARNING] sequencer: unknown word \"{}\" in sequence \"{}\"; skipped", item.word, sequence));
        return;
    }
    std::shared_ptr<SequencerCommand> command = SequencerCommands::Create(item.word, *host);
    if (!command) {
        engine::Debug::LogError(
            fmt::format("[ERROR] sequencer: the command for \"{}\" could not be created (sequence \"{}\")", item.word,
                        sequence));
        return;
    }
    // These fields must be set and the command listed in running_ before OnCreated, which may read
    // parameters or call Stop. CommandFinished looks the command up in running_, so one listed
    // later would stay there after stopping.
    command->word_ = item.word;
    command->sequence_ = sequence;
    command->messageWhenDone_ = item.messageWhenDone;
    command->parameters_ = item.parameters;
    command->sequencer_ = this;
    running_.push_back(command);
    wasPlaying_ = true;
    try {
        command->OnCreated();
    } catch (const std::exception& error) {
        LogPhaseError(*command, "OnCreated", sequence, error.what());
        // A command that throws is ended without sending its "then" message. The callers of Start
        // run CheckFinished afterwards.
        End(command);
    }
}

void Sequencer::CommandFinished(SequencerCommand& command) {
    auto it = std::find_if(running_.begin(), running_.end(), [&](const auto& c) { return c.get() == &command; });
    // End removes the command before calling OnEnded, so a Stop made inside OnEnded finds nothing
    // here and does not end it twice.
    if (it == running_.end()) return;
    std::shared_ptr<SequencerCommand> keep = *it;
    const std::string message = keep->messageWhenDone_;
    End(keep);
    // The message goes out before CheckFinished, so a sequence that a receiver starts in answer
    // counts as still playing.
    if (!message.empty()) SequencerMessage(message);
    CheckFinished();
}

// The argument must not refer to an element of running_ itself, because the erase would change it;
// callers pass their own pointer.
void Sequencer::End(const std::shared_ptr<SequencerCommand>& command) {
    std::erase(running_, command);
    if (!command->ended_) {
        // Set before the call, so OnEnded is not run again if it throws or leads back here.
        command->ended_ = true;
        try {
            command->OnEnded();
        } catch (const std::exception& error) {
            LogPhaseError(*command, "OnEnded", command->sequence_, error.what());
        }
    }
    // Cleared after OnEnded, which may still use the sequencer. Update recognises ended commands
    // in its copied list by this change.
    command->sequencer_ = nullptr;
    engine::Object::Destroy(command);
}

void Sequencer::StopAll() {
    waiting_.clear();
    std::vector<std::shared_ptr<SequencerCommand>> running;
    // Taking the list out lets End erase from running_ without disturbing this loop. The "then"
    // messages of the stopped commands are not sent.
    running.swap(running_);
    for (const auto& command : running) End(command);
    wasPlaying_ = false;
}

void Sequencer::Update() {
    const float dt = engine::Time::deltaTime();
    time_ += dt;
    // Delayed items whose time has come, in the order they were written.
    std::vector<Waiting> due;
    for (auto it = waiting_.begin(); it != waiting_.end();) {
        if (it->item.waitForMessage.empty() && it->startTime <= time_) {
            // Due items are taken out before any is started, because OnCreated may play or stop
            // sequences and so change waiting_.
            due.push_back(std::move(*it));
            it = waiting_.erase(it);
        } else {
            ++it;
        }
    }
    for (const Waiting& waiting : due) Start(waiting.item, waiting.sequence);

    // Copied after the due items start, so those get OnFirstFrame in this same Update. Commands
    // created during the loop wait for the next one.
    const std::vector<std::shared_ptr<SequencerCommand>> commands = running_;
    for (const auto& command : commands) {
        if (command->finished_ || command->sequencer_ != this) continue;
        const bool first = !command->started_;
        const char* phase = first ? "OnFirstFrame" : "OnFrame";
        try {
            if (first) {
                command->started_ = true;
                command->OnFirstFrame();
            } else {
                // The first frame adds no time. With frames of 0.5 seconds the calls are
                // OnFirstFrame, OnFrame(0.5), OnFrame(1).
                command->elapsed_ += dt;
                command->OnFrame(command->elapsed_);
            }
        } catch (const std::exception& error) {
            LogPhaseError(*command, phase, command->sequence_, error.what());
            // The command may already have been ended during the phase that threw.
            if (command->sequencer_ == this) End(command);
        }
    }
    CheckFinished();
}

void Sequencer::CheckFinished() {
    if (!wasPlaying_ || isPlaying()) return;
    // Cleared before the event, so a handler can play a new sequence and have its end reported
    // too.
    wasPlaying_ = false;
    onFinished.Invoke();
}

void Sequencer::OnSequencerMessage(const std::string& message, bool notifyObject) {
    std::vector<Waiting> released;
    for (auto it = waiting_.begin(); it != waiting_.end();) {
        if (it->item.waitForMessage == message) {
            released.push_back(std::move(*it));
            it = waiting_.erase(it);
        } else {
            ++it;
        }
    }
    // Released items start before onMessage and the object's components hear of the message.
    for (const Waiting& waiting : released) Start(waiting.item, waiting.sequence);
    onMessage.Invoke(message);
    if (engine::GameObject* host = owner(); host && notifyObject)
        host->SendMessage("OnSequencerMessage", message, engine::SendMessageOptions::DontRequireReceiver);
    CheckFinished();
}

void Sequencer::SequencerMessage(const std::string& message) {
    // Sequencers created while the message is being delivered are not in this copy and do not
    // receive it.
    const std::vector<Sequencer*> live = LiveSequencers();
    std::vector<const engine::GameObject*> notified;
    for (Sequencer* sequencer : live) {
        // A receiver may have destroyed a sequencer meanwhile.
        if (std::find(LiveSequencers().begin(), LiveSequencers().end(), sequencer) == LiveSequencers().end() ||
            sequencer->destroyed())
            continue;
        const engine::GameObject* host = sequencer->owner();
        const bool first = std::find(notified.begin(), notified.end(), host) == notified.end();
        if (first) notified.push_back(host);
        sequencer->OnSequencerMessage(message, first);
    }
}

// Ends the commands while this object still exists, as each holds a plain pointer to it.
void Sequencer::OnDestroy() { StopAll(); }

}  // namespace dialogue
