#pragma once
// Runs this build's pellorin-pack from tests, the way the build runs it.
#include <filesystem>
#include <string>
#include <vector>

namespace testing_support {

struct PackResult {
    int exitCode = -1;   // -1 when it could not start or did not exit normally
    std::string output;  // what it wrote to standard output and error
    explicit operator bool() const { return exitCode == 0; }
};

// Runs pellorin-pack with `args` (after the program name); its output goes to
// `logFile` and comes back in the result.
PackResult RunPellorinPack(const std::vector<std::string>& args, const std::filesystem::path& logFile);

// The folder the build hands the packer as --lua-support: the binding
// layer's scripts sit below it as support/*.lua, the names require uses.
std::filesystem::path LuaSupportRoot();

}  // namespace testing_support
