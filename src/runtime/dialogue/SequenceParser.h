#pragma once
// The grammar of sequence texts, which entries carry and which the
// sequencer runs:
//
//   sequence := item { ";" item }          empty items are ignored
//   item     := Word [ "(" [ param { "," param } ] ")" ] [ "@" start ] [ "->" "Message(" name ")" ]
//   start    := seconds                    a decimal number: start that long after the sequence
//             | Name                       start when the sequencer message Name arrives
//   param    := any text without "," and ")", trimmed; or "..." (quotes removed, may hold "," and ")")
//
// Examples:
//   CameraMove(10, 20, 0.7); CharacterBark(Jorun, 0, 150, Hello)
//   Sound(click)@1.5                        starts 1.5 seconds in
//   CharacterMove(Jorun, 1, 2, 3, 4)@BuildingSelect
//                                           starts when "BuildingSelect" is sent
//   Jigsaw(3)->Message(JigsawDone)          sends "JigsawDone" when the command finishes
//
// Words are letters, digits and "_". The sequencer's own words are
// Continue() (the conversation goes on), Delay(seconds) (finishes after that
// time), SendMessage(name) (sends a sequencer message) and None() (nothing).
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
