/*
 * Registers modules in the process-wide table and starts them by name. Registering a name again
 * swaps the callbacks but keeps the position, and removal makes the name unknown to Contains and
 * Start. A module without a name is refused before any of its callbacks run.
 */
#include "framework/ModuleTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

using Pellorin::ModuleTable;

namespace {

// The names of the table that this test added, in table order.
std::vector<std::string> TestNames() {
    std::vector<std::string> names = ModuleTable::Names();
    // The table may also hold modules registered elsewhere in the test program, so the comparison
    // is limited to the "Test." prefix.
    std::erase_if(names, [](const std::string& name) { return !name.starts_with("Test."); });
    return names;
}

TEST(ModuleTable, ReplacingAModuleKeepsItsPlaceAndRemovingForgetsIt) {
    // Removes the entries however the test ends, since their callbacks refer to a local variable.
    // "Test.A" is also unregistered in the test body, so removing an absent name has to be
    // harmless.
    struct Cleanup {
        ~Cleanup() {
            for (const char* name : {"Test.A", "Test.B"}) ModuleTable::Unregister(name);
        }
    } cleanup;
    std::string started;
    ModuleTable::Register({"Test.A", nullptr, [&] { started += "a"; }});
    ModuleTable::Register({"Test.B", nullptr, [&] { started += "b"; }});
    ModuleTable::Register({"Test.A", nullptr, [&] { started += "A"; }});
    EXPECT_EQ(TestNames(), (std::vector<std::string>{"Test.A", "Test.B"}));
    EXPECT_TRUE(ModuleTable::Start("Test.A"));
    EXPECT_TRUE(ModuleTable::Start("Test.B"));
    // The capital A comes from the second registration of "Test.A"; the replaced callback would
    // have added "a".
    EXPECT_EQ(started, "Ab");

    ModuleTable::Unregister("Test.A");
    EXPECT_FALSE(ModuleTable::Contains("Test.A"));
    EXPECT_FALSE(ModuleTable::Start("Test.A"));
    EXPECT_EQ(started, "Ab");
    EXPECT_EQ(TestNames(), std::vector<std::string>{"Test.B"});
}

TEST(ModuleTable, AModuleWithoutANameIsRefused) {
    bool typesRegistered = false;
    EXPECT_THROW(ModuleTable::Register({"", [&] { typesRegistered = true; }, nullptr}), std::invalid_argument);
    EXPECT_FALSE(typesRegistered);
    EXPECT_FALSE(ModuleTable::Contains(""));
}

}  // namespace
