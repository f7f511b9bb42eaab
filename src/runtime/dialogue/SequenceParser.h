#pragma once
// The grammar of sequence texts, which entries carry and which the
// sequencer runs:
//
//   sequence := item { ";" item }          empty items are ignored
//   item     := Word [ "(" [ param { "," param } ] ")" ] { clause }
//   clause   := "after" seconds            start that many seconds (a decimal number) after the sequence
//             | "when" Name                start when the sequencer message Name arrives
//             | "then" Name                send the sequencer message Name when the command finishes
//   param    := any text without "," and ")", trimmed; or "..." (quotes removed, may hold "," ")" ";")
//
// An item has at most one of "after" and "when"; without either it starts
// with the sequence. Examples:
//   CameraMove(10, 20, 0.7); CharacterBark(Jorun, 0, 150, Hello)
//   Sound(click) after 1.5
//   CharacterMove(Jorun, 1, 2, 3, 4) when BuildingSelect
//   Jigsaw(3) then JigsawDone
//
// Words are letters, digits and "_". The sequencer's own words are
// ContinueConversation() (the conversation goes on), Wait(seconds) (finishes
// after that time), Send(name) (sends a sequencer message) and Nothing().
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dialogue {

struct SequenceItem {
    std::string word;
    std::vector<std::string> parameters;
    float delay = 0;              // seconds after the sequence starts
    std::string waitForMessage;   // empty: start by delay
    std::string messageWhenDone;  // sent when the command finishes; empty for none
};

struct ParsedSequence {
    std::vector<SequenceItem> items;
    std::vector<std::string> errors;  // one line per item that does not read (the item is skipped)
};

[[nodiscard]] ParsedSequence ParseSequence(std::string_view sequence);

}  // namespace dialogue
