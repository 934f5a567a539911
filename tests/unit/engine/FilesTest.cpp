/*
 * Runs the atomic write against real files in a test world's data folder. It covers a plain
 * replacement and two failures, one before the temporary file exists and one after it was written.
 * Both failures must leave what was at the target as it was.
 */
#include "engine/platform/Files.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "engine/backends/null/TestWorld.h"

using namespace eng;

namespace {

TEST(FilesTest, WriteAtomicReplacesTheFileAndLeavesNoTemporaryFile) {
    TestWorld w;
    const std::string path = Files::Join(w.DataPath(), "doc.json");
    ASSERT_TRUE(Files::WriteAtomic(path, "first"));
    ASSERT_TRUE(Files::WriteAtomic(path, "second"));
    EXPECT_EQ(Files::ReadText(path), "second");
    // The temporary name is the target plus ".tmp"; the next test blocks exactly that name to
    // force a failure.
    EXPECT_FALSE(Files::Exists(path + ".tmp"));
}

TEST(FilesTest, AFailedWriteAtomicKeepsThePreviousFileAndRemovesTheTemporaryFile) {
    TestWorld w;
    // The temporary file cannot be made: its name is taken by a folder.
    const std::string path = Files::Join(w.DataPath(), "doc.json");
    ASSERT_TRUE(Files::WriteAtomic(path, "previous"));
    std::filesystem::create_directories(path + ".tmp");
    std::string error;
    EXPECT_FALSE(Files::WriteAtomic(path, "next", &error));
    EXPECT_NE(error.find("cannot open"), std::string::npos) << error;
    EXPECT_EQ(Files::ReadText(path), "previous");
    std::filesystem::remove_all(path + ".tmp");

    // The rename cannot replace the target: it is a folder with something in it.
    const std::string blocked = Files::Join(w.DataPath(), "blocked");
    std::filesystem::create_directories(blocked);
    Files::WriteText(Files::Join(blocked, "inside"), "x");
    // Here the temporary file can be written, so the failure comes at the later step and the write
    // has to remove that file itself.
    EXPECT_FALSE(Files::WriteAtomic(blocked, "text", &error));
    EXPECT_NE(error.find("cannot replace"), std::string::npos) << error;
    EXPECT_FALSE(Files::Exists(blocked + ".tmp"));
    EXPECT_EQ(Files::ReadText(Files::Join(blocked, "inside")), "x");
}

}  // namespace
