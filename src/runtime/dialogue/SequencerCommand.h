#pragma once
// The base of sequence commands. When the sequencer reaches a word W it
// creates the command registered under W (the game names its classes
// SequencerCommand + W) as a component of the sequencer's own scene object,
// hands it the parameters as texts and runs its phases:
//
//   OnCreated()        at once, parameters available (read them here)
//   OnFirstFrame()     in the sequencer's next update
//   OnFrame(time)      in every later update, with the seconds since creation
//   OnEnded()          once, when the command stops itself or the sequencer
//                      ends it (the conversation moved on, the sequence was stopped)
//
// A command finishes by calling Stop(); the sequencer then destroys it.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/engine/Behaviour.h"

namespace dialogue {

class Sequencer;

class SequencerCommand : public engine::Behaviour {
public:
    ~SequencerCommand() override;

    [[nodiscard]] const std::vector<std::string>& parameters() const { return parameters_; }
    [[nodiscard]] const std::string& word() const { return word_; }
    // The parameter at index, or the default when fewer were written.
    [[nodiscard]] std::string GetParameter(int index, std::string_view defaultValue = {}) const;
    // Invariant-culture conversions; the default when missing, empty or not convertible.
    [[nodiscard]] int GetParameterAsInt(int index, int defaultValue = 0) const;
    [[nodiscard]] float GetParameterAsFloat(int index, float defaultValue = 0) const;
    // "true" / "false" in any letter case.
    [[nodiscard]] bool GetParameterAsBool(int index, bool defaultValue = false) const;
    // The sequencer that runs this command (null once it has ended).
    [[nodiscard]] Sequencer* sequencer() const { return sequencer_; }

    // Tells the sequencer that the command has finished.
    void Stop();
    [[nodiscard]] bool finished() const { return finished_; }
    [[nodiscard]] float elapsed() const { return elapsed_; }

protected:
    SequencerCommand() = default;

    virtual void OnCreated() {}
    virtual void OnFirstFrame() {}
    virtual void OnFrame(float /*time*/) {}
    virtual void OnEnded() {}

private:
    friend class Sequencer;
    std::string word_;
    std::string sequence_;         // the sequence it came from, for messages
    std::string messageWhenDone_;  // sent when it finishes by Stop
    std::vector<std::string> parameters_;
    Sequencer* sequencer_ = nullptr;
    bool started_ = false;   // its first frame has run
    bool finished_ = false;  // Stop was called
    bool ended_ = false;     // OnEnded has run
    float elapsed_ = 0;
};

// Named factories of sequence commands. Registrations live for the process,
// as type registrations do; registering a word again replaces its factory.
class SequencerCommands {
public:
    using Factory = std::function<std::shared_ptr<SequencerCommand>(engine::GameObject& host)>;

    static void Register(std::string word, Factory factory);
    template <typename T>
    static void Register(std::string word) {
        Register(std::move(word), [](engine::GameObject& host) -> std::shared_ptr<SequencerCommand> {
            return host.AddComponent<T>();
        });
    }
    static void Unregister(std::string_view word);
    [[nodiscard]] static bool Has(std::string_view word);
    // A new command on the host; null when the word is not registered.
    [[nodiscard]] static std::shared_ptr<SequencerCommand> Create(std::string_view word, engine::GameObject& host);
};

}  // namespace dialogue
