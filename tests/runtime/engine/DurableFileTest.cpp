// The durable file writer: a write leaves the old file or the new one, and a
// failure at any step leaves the old file and no temporary file behind.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "runtime/engine/DurableFile.h"
#include "support/FileSizeLimit.h"
#include "support/TempFolderTest.h"

namespace fs = std::filesystem;
using engine::DurableFileWriter;
using engine::WriteFileDurably;
using testing_support::FileSizeLimit;

namespace {

class DurableFileTest : public testing_support::TempFolderTest {
protected:
    // Every name in the folder, so a test sees any temporary file left behind.
    [[nodiscard]] static std::vector<std::string> Names(const fs::path& folder) {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
        // Directory entries come in no set order, so they are sorted to compare with a fixed list.
        std::sort(names.begin(), names.end());
        return names;
    }
    // Every file and folder under `folder` with the content of each file.
    [[nodiscard]] static std::map<std::string, std::string> Snapshot(const fs::path& folder) {
        // Folders get a marker as their value, so a folder that appears or vanishes shows up in a
        // comparison even when it is empty.
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::recursive_directory_iterator(folder))
            files[fs::relative(entry.path(), folder).string()] = entry.is_directory() ? "<folder>" : Read(entry.path());
        return files;
    }

};

}  // namespace

TEST_F(DurableFileTest, WritesTheWholeContentAndLeavesOnlyTheTarget) {
    // Five bytes with a zero among them; the length keeps the string from ending after the first
    // letter.
    const std::string binary("a\0b\xFF\n", 5);
    // The contents are picked to show a partial write: a shorter text over a longer one would
    // leave old bytes at the end if the file were not replaced whole, and the large one has an odd
    // size of 3145735 bytes, so it is no whole number of even-sized blocks.
    const struct Case {
        const char* name;
        std::string before;  // empty: no file yet
        std::string content;
    } cases[] = {
        {"new file", "", "fresh"},
        {"replaced file", "an old and longer content", "new"},
        {"empty content", "old", ""},
        {"binary bytes", "old", binary},
        {"large content", "", std::string(3 * 1024 * 1024 + 7, 'x')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has its own folder, so the name check at the end sees only what this write
        // left.
        const fs::path folder = root_ / c.name;
        fs::create_directories(folder);
        const fs::path target = folder / "file.json";
        if (!c.before.empty()) Plant(target, c.before);
        const engine::FileResult result = WriteFileDurably(target, c.content);
        ASSERT_TRUE(result) << result.error;
        EXPECT_EQ(Read(target), c.content);
        EXPECT_EQ(Names(folder), std::vector<std::string>{"file.json"});
    }
}

TEST_F(DurableFileTest, UnflushedWritesAreWholeAndOneFileSystemFlushKeepsThem) {
    const fs::path folder = root_ / "batch";
    fs::create_directories(folder);
    Plant(folder / "a", "an old and longer content");
    const std::string big(2 * 1024 * 1024 + 5, 'z');
    const std::string bytesA = "new a";
    // Five bytes over a file of 25: anything left of the old content would show in the read below.
    ASSERT_TRUE(engine::WriteFileUnflushed(folder / "a", std::span(reinterpret_cast<const std::uint8_t*>(bytesA.data()),
                                                                   bytesA.size())));
    ASSERT_TRUE(engine::WriteFileUnflushed(folder / "b", std::span(reinterpret_cast<const std::uint8_t*>(big.data()),
                                                                   big.size())));
    // Both files read back whole before any flush, as reads see what was written whether or not it
    // has reached the disk.
    EXPECT_EQ(Read(folder / "a"), "new a");
    EXPECT_EQ(Read(folder / "b"), big);
    EXPECT_EQ(Names(folder), (std::vector<std::string>{"a", "b"}));
    // One call with the folder covers both files, in place of a flush for each.
    const engine::FileResult flushed = engine::SyncFileSystem(folder);
    EXPECT_TRUE(flushed) << flushed.error;

    const engine::FileResult noFolder = engine::WriteFileUnflushed(root_ / "missing" / "c", {});
    EXPECT_EQ(noFolder.code, ENOENT);
    const engine::FileResult noPath = engine::SyncFileSystem(root_ / "missing");
    EXPECT_EQ(noPath.code, ENOENT);
    EXPECT_NE(noPath.error.find("missing"), std::string::npos) << noPath.error;
}

TEST_F(DurableFileTest, MakesMissingFoldersOnlyWhenAsked) {
    const fs::path target = root_ / "a" / "b" / "file";
    const engine::FileResult refused = WriteFileDurably(target, "x");
    EXPECT_FALSE(refused);
    EXPECT_EQ(refused.code, ENOENT);
    EXPECT_NE(refused.error.find(target.string()), std::string::npos) << refused.error;
    // Not even the first missing level may be made when the write is refused.
    EXPECT_FALSE(fs::exists(root_ / "a"));

    ASSERT_TRUE(WriteFileDurably(target, "x", {.createFolders = true}));
    EXPECT_EQ(Read(target), "x");
}

TEST_F(DurableFileTest, NewFileGetsTheAskedPermissions) {
    const fs::path target = root_ / "secret.pem";
    ASSERT_TRUE(WriteFileDurably(target, "key", {.mode = 0600}));
    // Mode 0600 is read and write for the owner and nothing for group or others; the mask keeps
    // just the permission bits for the comparison.
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(DurableFileTest, FailedWriteLeavesTheOldFileAndNoTemporary) {
    // Each row stops the write at another step: at the final rename, in the middle of the content,
    // and at the start, when no file can be made beside the target.
    const struct Case {
        const char* name;
        std::function<fs::path(const fs::path& folder)> prepare;  // answers the target
        std::size_t contentBytes;
        std::size_t sizeLimit;  // 0: none
        int code;
    } cases[] = {
        {"the rename fails: a folder holds the name",
         [](const fs::path& folder) {
             // A file cannot be renamed over a folder. The file inside lets the snapshot show that
             // the folder's content survived too.
             fs::create_directories(folder / "file");
             Plant(folder / "file" / "inside", "old");
             return folder / "file";
         },
         10, 0, EISDIR},
        {"the disk is full",
         [](const fs::path& folder) {
             // The content is 65536 bytes and the limit 4096, so the write breaks off part way
             // with EFBIG, which stands in for a full disk.
             Plant(folder / "file", "old");
             return folder / "file";
         },
         64 * 1024, 4096, EFBIG},
        {"the folder cannot hold files: it is a file",
         [](const fs::path& folder) {
             Plant(folder / "plain", "old");
             return folder / "plain" / "file";
         },
         10, 0, ENOTDIR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = root_ / "case";
        // The cases share one folder name, so what the last case left is cleared first.
        fs::remove_all(folder);
        fs::create_directories(folder);
        const fs::path target = c.prepare(folder);
        // Taken after the case is prepared and before the write, so any difference later is the
        // write's doing.
        const auto before = Snapshot(folder);
        engine::FileResult result;
        {
            // The limit lives only in this block. It is gone before the checks run and before the
            // next case plants its files.
            std::optional<FileSizeLimit> limit;
            if (c.sizeLimit) limit.emplace(c.sizeLimit);
            result = WriteFileDurably(target, std::string(c.contentBytes, 'n'));
        }
        EXPECT_FALSE(result);
        EXPECT_EQ(result.code, c.code) << result.error;
        // The message names the target the caller asked for, not just the temporary file.
        EXPECT_NE(result.error.find(target.string()), std::string::npos) << result.error;
        EXPECT_EQ(Snapshot(folder), before) << "the old files stay as they were, and no temporary file is left";
    }
}

TEST_F(DurableFileTest, StreamedFileTakesItsNameOnlyAtCommit) {
    const fs::path target = root_ / "take.wav";
    Plant(target, "old recording");
    {
        DurableFileWriter writer;
        ASSERT_TRUE(writer.Open(target));
        ASSERT_TRUE(writer.Write("HEAD"));
        ASSERT_TRUE(writer.Write("-body-"));
        ASSERT_TRUE(writer.Write("tail"));
        const std::string header = "head";
        // Replaces the first four bytes, HEAD by head, without moving what follows. A header whose
        // values are known only at the end can be filled in this way.
        ASSERT_TRUE(writer.WriteAt(0, {reinterpret_cast<const std::uint8_t*>(header.data()), header.size()}));
        EXPECT_EQ(Read(target), "old recording") << "not in place before the commit";
        EXPECT_EQ(Read(writer.temporaryPath()), "head-body-tail");
        // A rename replaces a file in one step only within one file system, so the temporary file
        // has to sit beside its target.
        EXPECT_EQ(writer.temporaryPath().parent_path(), root_) << "the temporary file is in the target's folder";
        ASSERT_TRUE(writer.Commit());
        // A commit ends the writer's hold on the file, so leaving the block must not remove what
        // was just put in place.
        EXPECT_FALSE(writer.isOpen());
    }
    EXPECT_EQ(Read(target), "head-body-tail");
    EXPECT_EQ(Names(root_), std::vector<std::string>{"take.wav"});
}

TEST_F(DurableFileTest, AbandonedOrDroppedWriterLeavesTheOldFile) {
    const fs::path target = root_ / "file";
    Plant(target, "old");
    {
        DurableFileWriter abandoned;
        ASSERT_TRUE(abandoned.Open(target));
        ASSERT_TRUE(abandoned.Write("half"));
        abandoned.Abandon();
        // After Abandon there is nothing to put in place, so Commit must fail and not touch the
        // target.
        EXPECT_FALSE(abandoned.Commit());
        DurableFileWriter dropped;
        ASSERT_TRUE(dropped.Open(target));
        ASSERT_TRUE(dropped.Write("half"));
        // Only one writer may own the temporary file. If both did, each would try to close and
        // remove it when the block ends.
        DurableFileWriter moved = std::move(dropped);  // the moved-to writer owns it now
        EXPECT_FALSE(dropped.isOpen());
        EXPECT_TRUE(moved.isOpen());
    }
    // Checked after the block, when the destructors have run: the uncommitted writers must have
    // removed their temporary files by themselves.
    EXPECT_EQ(Read(target), "old");
    EXPECT_EQ(Names(root_), std::vector<std::string>{"file"});
}

TEST_F(DurableFileTest, RenameDurablyMovesAndReportsAMissingSource) {
    Plant(root_ / "from", "moved");
    // The folder is made first, as the rename is to move a file into a folder that exists.
    fs::create_directories(root_ / "elsewhere");
    ASSERT_TRUE(engine::RenameDurably(root_ / "from", root_ / "elsewhere" / "to"));
    EXPECT_EQ(Read(root_ / "elsewhere" / "to"), "moved");
    EXPECT_FALSE(fs::exists(root_ / "from"));

    // The first rename took the source away, so the same call now has nothing to move and must
    // name the missing path.
    const engine::FileResult missing = engine::RenameDurably(root_ / "from", root_ / "to");
    EXPECT_EQ(missing.code, ENOENT);
    EXPECT_NE(missing.error.find((root_ / "from").string()), std::string::npos) << missing.error;
    EXPECT_EQ(engine::SyncFolder(root_ / "no such folder").code, ENOENT);
}
