/*
 * Runs the built lfmpack program as a child process and reads its archives back through the
 * engine's file layer, so packer and reader are checked against one another. The child inherits
 * the test's working directory, so relative paths mean the same place to both. FileManager's state
 * is static and is cleared before an archive of the same name is packed and read again.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/File.h"
#include "engine/core/FileManager.h"
#include "tests/support/TempFolder.h"

using TestSupport::FileExists;
using TestSupport::TempFolder;
using TestSupport::WriteFile;

namespace
{

// Gives the packer's exit status, or -1 when the shell did not exit normally. A binary that is not
// there makes the shell exit with 127, which matches none of the statuses expected below.
int RunPacker(const std::string& arguments)
{
    std::string command = std::string(TARNWICK_BINARY_DIR) + "/tools/lfmpack/lfmpack " + arguments + " >/dev/null 2>&1";
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Content(const std::string& path)
{
    // A file that does not open reads as "<null>", which keeps it apart from an empty file such as
    // readme.txt.
    std::unique_ptr<VX::File> file(VX::OpenFile(path));
    if (!file)
        return "<null>";
    std::string bytes(static_cast<size_t>(file->GetSize()), '\0');
    if (!bytes.empty())
        file->Read(&bytes[0], file->GetSize());
    return bytes;
}

class LfmPackTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mFolder = new TempFolder("lfmpack");
        FileManager::SetReportUnusedFiles(false);
        FileManager::Cleanup();
    }
    void TearDown() override
    {
        FileManager::Cleanup();
        delete mFolder;
    }
    TempFolder* mFolder = nullptr;
};

TEST_F(LfmPackTest, PackedFolderReadsBackUnderLowerCaseNamesInEveryLayout)
{
    WriteFile("src/Gunman/Gunman.ini", "[Gunman]\nHealth = 100\n");
    WriteFile("src/readme.txt", "");
    // The explicit length keeps the leading zero byte; built from the literal alone, the string
    // would be empty.
    WriteFile("src/models/a.vxo", std::string("\x00\x01\x02\xFF", 4));

    for (const char* flags : {"", "--preload", "--scramble", "--preload --scramble"})
    {
        SCOPED_TRACE(flags);
        FileManager::Cleanup();
        ASSERT_EQ(RunPacker(std::string("src data/characters.lfm ") + flags), 0);
        EXPECT_EQ(Content("data/characters/gunman/gunman.ini"), "[Gunman]\nHealth = 100\n");
        EXPECT_EQ(Content("Data\\Characters\\MODELS\\A.vxo"), std::string("\x00\x01\x02\xFF", 4));
        EXPECT_EQ(Content("data/characters/readme.txt"), "");
        std::vector<std::string> list;
        EXPECT_TRUE(FileManager::GetFileList("data/characters/", list, true));
        EXPECT_EQ(list, (std::vector<std::string>{"data/characters/gunman/gunman.ini",
                                                  "data/characters/models/a.vxo", "data/characters/readme.txt"}));
    }
}

TEST_F(LfmPackTest, RefusesWhatItCannotPack)
{
    // Needs a case-sensitive file system: elsewhere the second write would replace the first and
    // nothing would clash.
    WriteFile("clash/A.ini", "1");
    WriteFile("clash/a.ini", "2");
    WriteFile("ok/x.ini", "3");
    const struct
    {
        const char* arguments;
        int status;
    } cases[] = {
        {"clash clash.lfm", 1},       // two files under one lower-case name
        {"missing out.lfm", 1},       // no such folder
        {"ok", 2},                    // no output named
        {"ok out.lfm --compress", 2}, // unknown option
    };
    for (const auto& c : cases)
        EXPECT_EQ(RunPacker(c.arguments), c.status) << c.arguments;
    EXPECT_FALSE(FileExists("clash.lfm"));
    EXPECT_FALSE(FileExists("out.lfm"));

    // Packing a folder into itself leaves the archive out of its own directory.
    EXPECT_EQ(RunPacker("ok ok/self.lfm"), 0);
    // Only on this second run is ok/self.lfm sure to exist beforehand, so a packer that took it in
    // would give two entries instead of x.ini alone.
    EXPECT_EQ(RunPacker("ok ok/self.lfm"), 0);
    FileManager* packed = FileManager::Get("ok/self");
    ASSERT_NE(packed, nullptr);
    EXPECT_EQ(packed->GetEntryCount(), 1);
}

} // namespace
