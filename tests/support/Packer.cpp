/*
 * Starts the packer directly with posix_spawn, waits for it to end, and only then reads its log
 * file back. A failed start leaves exitCode at -1 with a message in output.
 */
#include "support/Packer.h"
#include "support/SourceTree.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <fstream>
#include <sstream>

extern char** environ;

namespace testing_support {

PackResult RunPellorinPack(const std::vector<std::string>& args, const std::filesystem::path& logFile) {
    std::vector<std::string> command = {testing_support::TestBinaryDir() + "/pellorin-pack"};
    command.insert(command.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // The pointers lead into the strings of command, so command must not change until the spawn is
    // done.
    for (auto& arg : command) argv.push_back(arg.data());
    argv.push_back(nullptr);

    PackResult result;
    const std::string log = logFile.string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Must follow the open: descriptor 2 then shares the log file and its offset with 1, so
    // neither stream overwrites the other.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        result.output = "cannot start " + command[0];
        return result;
    }
    int status = 0;
    if (waitpid(pid, &status, 0) == pid && WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
    std::ifstream in(logFile, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    result.output = text.str();
    return result;
}

std::filesystem::path LuaSupportRoot() {
    // For a content folder /p/content this gives /p/src/runtime/lua.
    return std::filesystem::path(testing_support::ContentDir()).parent_path() / "src" / "runtime" / "lua";
}

}  // namespace testing_support
