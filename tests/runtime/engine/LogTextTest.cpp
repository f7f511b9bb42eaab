/*
 * Checks how log messages become terminal text: TerminalText turns markup into escape sequences or
 * strips it, and FormatLogLine puts the level in front. Both tests are tables of input and exact
 * output.
 */
#include <gtest/gtest.h>

#include "runtime/engine/LogText.h"

using engine::FormatLogLine;
using engine::LogType;
using engine::TerminalText;

// The sequence that ends a style clears all of them, so after an inner tag closes, the outer style
// is written again. A colour such as #ff8000 becomes 255;128;0. A size tag is recognised but has
// no terminal form and vanishes. With an unknown colour the opening tag stays as text while its
// closing tag is still removed.
TEST(LogText, MarkupIsStrippedOffATerminalAndColouredOnOne) {
    struct Case {
        const char* message;
        const char* plain;
        const char* coloured;
    } cases[] = {
        {"<color=green>Use streaming assets. Garden.</color>", "Use streaming assets. Garden.",
         "\033[32mUse streaming assets. Garden.\033[0m"},
        {"<color=#ff8000>orange</color> and <b>bold</b>", "orange and bold",
         "\033[38;2;255;128;0morange\033[0m and \033[1mbold\033[0m"},
        // A closing tag ends only its own style; the outer one comes back.
        {"<b>a <color=red>b</color> c</b>", "a b c", "\033[1ma \033[31mb\033[0m\033[1m c\033[0m"},
        {"<size=20>big</size>", "big", "big"},
        // An unclosed style is ended with the line.
        {"<color=green>App init take 1.2s", "App init take 1.2s", "\033[32mApp init take 1.2s\033[0m"},
        // What only looks like markup stays.
        {"a < b > c", "a < b > c", "a < b > c"},
        {"<color=nocolour>x</color>", "<color=nocolour>x", "<color=nocolour>x"},
        {"<unknown>x</unknown>", "<unknown>x</unknown>", "<unknown>x</unknown>"},
        {"1 <b", "1 <b", "1 <b"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TerminalText(c.message, false), c.plain) << c.message;
        EXPECT_EQ(TerminalText(c.message, true), c.coloured) << c.message;
    }
}

// A message that already starts with the tag of its own level gets no second prefix, and plain Log
// lines get none at all. The last argument asks for text without colours, so markup is stripped
// here too.
TEST(LogText, ALineHasOneLevelPrefix) {
    struct Case {
        LogType type;
        const char* message;
        const char* line;
    } cases[] = {
        {LogType::Warning, "[WARNING] Version validation ing !!!", "[WARNING] Version validation ing !!!"},
        {LogType::Warning, "Lua developer mode", "warning: Lua developer mode"},
        {LogType::Error, "[ERROR] Foo notification.Body type is error!", "[ERROR] Foo notification.Body type is error!"},
        {LogType::Error, "snapshot: cannot write", "error: snapshot: cannot write"},
        {LogType::Exception, "boom", "exception: boom"},
        {LogType::Log, "<color=green>App init take 3s</color>", "App init take 3s"},
        // The own tag counts only for the level it names.
        {LogType::Error, "[WARNING] odd", "error: [WARNING] odd"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatLogLine(c.type, c.message, false), c.line) << c.message;
}
