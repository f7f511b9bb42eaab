// The module Lua host gives downloaded scripts no way past the program: no
// io, debug or ffi, no C code, and of os only the clock and the calendar.
#include <filesystem>
#include <fstream>
#include <string>

#include "resources/UtilityTestHost.h"
#include "runtime/engine/Application.h"

namespace {

namespace fs = std::filesystem;

using ModuleLuaSandbox = utility_test::UtilityTest;

TEST_F(ModuleLuaSandbox, ScriptsGetNoFileProcessOrCAccess) {
    for (const char* name : {"io", "ffi", "debug", "package.loadlib", "os.execute", "os.remove", "os.rename",
                             "os.exit", "os.getenv", "os.tmpname", "package.loaded.io", "package.loaded.ffi",
                             "package.loaded.debug", "package.preload.ffi"})
        EXPECT_EQ(Eval<bool>(std::string("return ") + name + " == nil"), true) << name;
    for (const char* module : {"io", "ffi", "debug"}) {
        log.Clear();
        EXPECT_TRUE(Fails(std::string("require('") + module + "')")) << module;
    }

    // The C searchers are gone too: a shared library on package.cpath is never opened.
    const fs::path library = tempDir() / "native_escape.so";
    std::ofstream(library) << "not a library";
    log.Clear();
    EXPECT_TRUE(Fails("package.cpath = '" + (tempDir() / "?.so").string() + "' require('native_escape')"));
    ASSERT_FALSE(log.Errors().empty());
    EXPECT_EQ(log.Errors().back().find("native_escape.so"), std::string::npos) << log.Errors().back();
}

TEST_F(ModuleLuaSandbox, ScriptsKeepTheClockAndCalendarOfOs) {
    EXPECT_EQ(Eval<bool>("return type(os.time()) == 'number' and type(os.clock()) == 'number'"), true);
    EXPECT_EQ(Eval<std::string>("return os.date('!%Y-%m-%d', 0)"), "1970-01-01");
    EXPECT_EQ(Eval<double>("return os.difftime(os.time{year = 2020, month = 1, day = 2, hour = 12}, "
                           "os.time{year = 2020, month = 1, day = 1, hour = 12})"),
              86400.0);
    EXPECT_FALSE(log.HasErrorsOrExceptions());
}

}  // namespace
