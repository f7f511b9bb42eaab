#pragma once
// The request record of one kind of host request (sign-in, sign-out, share,
// rewarded video, ad-network load and show, notification fetch): whether a
// request of that kind is under way and whether its answer has arrived. The
// kind's handler owns it; the caller keeps a reference and its waiting routine
// polls it once per frame.
//
// Every accepted start gets a generation number. The 35-second time-out is a
// deadline of that generation, checked on the main thread (when the record is
// polled, started or answered), so a time-out can never undo an answer and a
// stale one does nothing. An answer that arrives while no request runs (after
// its time-out, or a repeated host message) is logged and dropped; it is never
// taken as the answer to a later request.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace GameCenterSDK {

class MBaseState {
public:
    static constexpr int TimeoutMilliseconds = 35000;

    // What became of one request, as its waiting routine sees it.
    enum class Outcome {
        Pending,   // still running
        Answered,  // its answer arrived (see AnswerAccepted)
        Failed,    // ended without an answer: timed out, or the platform call failed
    };

    // `kind` names the request in log lines ("SDKLogin").
    explicit MBaseState(std::string kind = {});

    // 1 while an answer arrived and has not been consumed.
    [[nodiscard]] int NetState() const { return netState; }
    void SetNetState(int value) { netState = value; }
    // "State" once an answer arrived; informational.
    [[nodiscard]] const std::string& NetMessage() const { return netMessage; }
    void SetNetMessage(std::string value) { netMessage = std::move(value); }
    // 1 while a request is under way.
    [[nodiscard]] int RunState() const { return runState; }
    void SetRunState(int value) { runState = value; }
    // The armed time-out of the running request: its deadline on MRequestClock.
    [[nodiscard]] const std::optional<double>& TimeoutCheck() const { return timeoutCheck; }
    [[nodiscard]] const std::string& Kind() const { return kind_; }

    // Refuses (false) while a request runs; otherwise starts one: a new
    // generation, runState 1, netState 0 (an unconsumed answer is dropped) and
    // a fresh time-out.
    bool CheckCanRun();
    // Arms the 35-second time-out of the current generation, replacing any other.
    void CheckTimeOut();
    // The time-out of `generation` fell due: frees the record and marks that
    // request failed. Does nothing for any other generation, or when that
    // request is no longer running.
    void CheckFun(std::uint64_t generation);
    // runState 0 and the time-out disarmed.
    void StopAndClearRunState();
    // Checks the deadline on the main thread; true when the running request
    // timed out now.
    bool PollTimeout();

    // An answer arrived: marks the running request answered (accepted until
    // RejectAnswer) and frees the record. False, with a logged warning and no
    // change, when no request is running: the answer is dropped.
    bool TakeAnswer();
    // The answer just taken carried an error: its caller is answered with the
    // kind's failure, whatever the result store still holds.
    void RejectAnswer() { answerAccepted_ = false; }
    // The platform call of the running request failed: ends it as failed at
    // once rather than leaving it to its time-out.
    void FailRunning(std::string_view reason);

    // The generation of the latest accepted start (0 before any).
    [[nodiscard]] std::uint64_t Generation() const { return generation_; }
    [[nodiscard]] Outcome OutcomeOf(std::uint64_t generation) const;
    // Whether the latest answer was accepted (no error in it).
    [[nodiscard]] bool AnswerAccepted() const { return answerAccepted_; }
    // The generation whose answer arrived last (0 before any).
    [[nodiscard]] std::uint64_t AnsweredGeneration() const { return answeredGeneration_; }

private:
    int netState = 0;
    std::string netMessage;
    int runState = 0;
    std::optional<double> timeoutCheck;

    std::string kind_;
    std::uint64_t generation_ = 0;
    std::uint64_t timeoutGeneration_ = 0;  // the generation the armed deadline belongs to
    std::uint64_t answeredGeneration_ = 0;
    std::uint64_t failedGeneration_ = 0;
    bool answerAccepted_ = false;
};

}  // namespace GameCenterSDK
