/*
 * Checks how game data is found, first inside archive files and then as loose files on disk. Each
 * test writes a small tree of loose files, packs .lfm archives with the builder, and opens paths
 * through the same call the engine uses, comparing the bytes that come back. Loaded archives are
 * kept in state shared by the whole process, so a test that rewrites an archive already loaded has
 * to call Cleanup before opening from it again. Other tests cover damaged archive directories,
 * folder listings, the report of unused entries and the limit on loaded archives.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/ArchiveBuilder.h"
#include "engine/core/File.h"
#include "engine/core/FileManager.h"
#include "engine/core/IniFile.h"
#include "tests/support/TempFolder.h"

using TestSupport::FileExists;
using TestSupport::ReadFile;
using TestSupport::TempFolder;
using TestSupport::WriteFile;

namespace
{

// Gives every test a fresh folder and an empty archive table. The manager's state is static and
// outlives a test, so it is reset on both sides: a test neither inherits loaded archives nor
// leaves its own behind.
class FileManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // No test reads this pointer. It is held only for its lifetime, which must span the whole
        // test, since the tests name their files by relative paths.
        mFolder = new TempFolder("files");
        VX::IniFile::ResetDiagnostics();
        FileManager::SetReportUnusedFiles(false);
        FileManager::Cleanup();
    }
    void TearDown() override
    {
        // Archives loaded from the folder are dropped before the folder itself is deleted below.
        FileManager::Cleanup();
        // The switch is static, so a test that turned it on would otherwise change the tests that
        // run after it.
        FileManager::SetReportUnusedFiles(false);
        delete mFolder;
    }

    // The whole content of a data file, or "<null>" when it opens nowhere.
    static std::string Content(const std::string& path)
    {
        // The caller owns what OpenFile returns, and the smart pointer frees it on both return
        // paths.
        std::unique_ptr<VX::File> file(VX::OpenFile(path));
        if (!file)
            return "<null>";
        // Sized before reading, so an entry of zero bytes gives an empty string and stays distinct
        // from "<null>", which means nothing opened.
        std::string bytes(static_cast<size_t>(file->GetSize()), '\0');
        if (!bytes.empty())
        {
            // A short read fails here, rather than showing up as trailing zero bytes in the
            // caller's comparison.
            EXPECT_EQ(file->Read(&bytes[0], file->GetSize()), file->GetSize());
        }
        return bytes;
    }

    // Returns void because ASSERT_TRUE needs it. A failed write leaves only this helper; the
    // calling test carries on and its later checks fail too.
    static void WriteArchive(const std::string& path, const VX::ArchiveBuilder& builder)
    {
        std::string error;
        ASSERT_TRUE(builder.Write(path, error)) << error;
    }

    // Gives the four bytes of a header number, highest first: 17 becomes 0, 0, 0, 17. The brace
    // list keeps zero bytes, which a C string would cut off.
    static std::string BigEndian32(uint32_t v)
    {
        return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    }

    TempFolder* mFolder = nullptr;
};

TEST_F(FileManagerTest, PathsSplitIntoTheCoveringArchiveAndTheEntry)
{
    // A path whose first folder starts with "data" gives its first two folders to the archive
    // name, others give one. The match is on the leading letters, so "database/x/y" splits into
    // "database/x" and "y". A path with too few folders is not covered, as with "data/readme.txt",
    // nor is one that begins with a slash. Covered results come back lowered and with forward
    // slashes.
    const struct
    {
        const char* path;
        bool covered;
        const char* archive;
        const char* entry;
    } cases[] = {
        {"Data\\Maps\\City1\\map.ini", true, "data/maps", "city1/map.ini"},
        {"config/system.ini", true, "config", "system.ini"},
        {"data/readme.txt", false, "", ""},
        {"readme.txt", false, "", ""},
        {"database/x/y", true, "database/x", "y"},
        {"config/", true, "config", ""},
        {"/etc/passwd", false, "", ""},
    };
    for (const auto& c : cases)
    {
        std::string archive, entry;
        EXPECT_EQ(FileManager::SplitPath(c.path, archive, entry), c.covered) << c.path;
        // The empty strings in the uncovered rows are fillers; what SplitPath leaves in its
        // outputs then is not checked.
        if (c.covered)
        {
            EXPECT_EQ(archive, c.archive) << c.path;
            EXPECT_EQ(entry, c.entry) << c.path;
        }
    }
}

TEST_F(FileManagerTest, ArchiveEntriesComeFirstAndLooseFilesFillTheGaps)
{
    // This file shares its path with an archive entry but has different text, so the lookups show
    // which of the two won.
    WriteFile("data/characters/gunman/gunman.ini", "loose gunman");
    WriteFile("data/characters/Other.ini", "loose other");
    WriteFile("data/readme.txt", "readme");
    WriteFile("notes", "notes");

    const struct
    {
        const char* name;
        bool preload;
        bool scrambleDirectory;
        bool scrambleEntries;
    } layouts[] = {
        {"plain", false, false, false},
        {"preloaded", true, false, false},
        {"scrambled", false, true, true},
        {"preloaded and scrambled", true, true, true},
    };
    for (const auto& layout : layouts)
    {
        // Each layout overwrites the same archive file. Without this the manager loaded for the
        // previous layout would answer, and the new layout would go untested.
        FileManager::Cleanup();
        VX::ArchiveBuilder builder;
        // Entries are added out of name order on purpose: "gunman/empty.bin" sorts before
        // "gunman/gunman.ini". The loader refuses unsorted names, so the builder has to order them
        // when it writes.
        builder.Add("gunman/gunman.ini", "archived gunman", layout.scrambleEntries);
        builder.Add("gunman/empty.bin", "", layout.scrambleEntries);
        // Stays unscrambled in every layout, so the scrambled layouts mix both kinds and the
        // choice must be kept for each entry.
        builder.Add("zz.bin", "tail", false);
        builder.SetPreload(layout.preload);
        builder.SetScrambleDirectory(layout.scrambleDirectory);
        WriteArchive("data/characters.lfm", builder);

        // Covers both spellings of a path, in the archive and on disk, where "Other.ini" must be
        // found from lower and upper case. The empty entry must open with no bytes, while a name
        // found in neither place gives "<null>".
        const struct
        {
            const char* path;
            const char* content;
        } lookups[] = {
            {"data/characters/gunman/gunman.ini", "archived gunman"},
            {"Data\\Characters\\Gunman\\Gunman.ini", "archived gunman"},
            {"data/characters/gunman/empty.bin", ""},
            {"data/characters/zz.bin", "tail"},
            {"data/characters/other.ini", "loose other"},
            {"DATA\\CHARACTERS\\OTHER.INI", "loose other"},
            {"data/characters/none.ini", "<null>"},
            {"data/readme.txt", "readme"},
            {"notes", "notes"},
            {"", "<null>"},
        };
        for (const auto& lookup : lookups)
        {
            EXPECT_EQ(Content(lookup.path), lookup.content) << layout.name << ": " << lookup.path;
            // Asking twice gives the same bytes (descrambled once or every time).
            EXPECT_EQ(Content(lookup.path), lookup.content) << layout.name << ": " << lookup.path;
        }
    }
}

TEST_F(FileManagerTest, FilesOnOneEntryAreIndependent)
{
    // Both files below are served from one preloaded entry, so a read position kept with the entry
    // instead of with the file would make the second file start at 'c'.
    VX::ArchiveBuilder builder;
    builder.Add("a.bin", "abcdef");
    builder.SetPreload(true);
    WriteArchive("config.lfm", builder);
    std::unique_ptr<VX::File> first(VX::OpenFile("config/a.bin"));
    std::unique_ptr<VX::File> second(VX::OpenFile("config/a.bin"));
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->ReadByte(), 'a');
    EXPECT_EQ(first->ReadByte(), 'b');
    EXPECT_EQ(second->ReadByte(), 'a');
    EXPECT_EQ(first->Tell(), 2);
    EXPECT_EQ(second->Tell(), 1);
}

TEST_F(FileManagerTest, ReadersAndSeekBehaveAlikeInMemoryAndOnDisk)
{
    // The length is given because the bytes contain zeros. Read in order they are a short, a
    // second short and a float: 00 00 C0 3F, lowest byte first, is 0x3FC00000, which is 1.5.
    const std::string bytes("\x01\x02\x03\x04\x00\x00\xC0\x3F\xAA", 9);
    WriteFile("loose/values.bin", bytes);
    VX::ArchiveBuilder builder;
    builder.Add("values.bin", bytes);
    WriteArchive("packed.lfm", builder);

    for (const char* path : {"loose/values.bin", "packed/values.bin"})
    {
        SCOPED_TRACE(path);
        std::unique_ptr<VX::File> file(VX::OpenFile(path, false));
        ASSERT_TRUE(file);
        EXPECT_EQ(file->GetSize(), 9);
        EXPECT_EQ(file->ReadShort(), 0x0201);
        // The byte order can change between reads and applies from the current position on: bytes
        // 03 04 give 0x0304 here, where the little-endian read before it turned 01 02 into 0x0201.
        file->SetBigEndian(true);
        EXPECT_EQ(file->ReadShort(), 0x0304);
        file->SetBigEndian(false);
        EXPECT_FLOAT_EQ(file->ReadFloat(), 1.5f);
        EXPECT_EQ(file->Seek(0, 0), 0);
        file->SetBigEndian(true);
        EXPECT_EQ(file->ReadInt(), 0x01020304u);
        // Past the end: the missing bytes read as zero, and reads return what remains.
        EXPECT_EQ(file->Seek(-1, 2), 8);
        // Big-endian is still set, so the one remaining byte AA lands in the high half and the
        // missing one fills the low half with zero.
        EXPECT_EQ(file->ReadShort(), 0xAA00);
        EXPECT_EQ(file->ReadByte(), 0);
        char buffer[4];
        EXPECT_EQ(file->Seek(6, 0), 6);
        // Three of the nine bytes remain after position 6. The count returned is what was really
        // read, and a further read at the end gives 0 instead of an error.
        EXPECT_EQ(file->Read(buffer, 4), 3);
        EXPECT_EQ(file->Read(buffer, 4), 0);

        // Origins are 0 for the start, 1 for the current position and 2 for the end. Results are
        // clamped to 0 and the size, 9. The rows depend on their order, because origin 1 continues
        // from the row before: 3 plus 2 is 5, then 5 minus 10 is held at 0.
        const struct
        {
            int distance;
            int origin;
            int position;
        } seeks[] = {
            {0, 2, 9}, {3, 0, 3}, {2, 1, 5}, {-10, 1, 0}, {100, 0, 9}, {-3, 2, 6}, {5, 2, 9}, {-1, 0, 0},
        };
        for (const auto& s : seeks)
        {
            EXPECT_EQ(file->Seek(s.distance, s.origin), s.position) << s.distance << "," << s.origin;
            EXPECT_EQ(file->Tell(), s.position);
        }
    }
}

TEST_F(FileManagerTest, FoldersAndMissingFilesDoNotOpen)
{
    WriteFile("folder/inside.txt", "x");
    EXPECT_EQ(VX::OpenFile("folder"), nullptr);
    EXPECT_EQ(VX::OpenFile("folder/"), nullptr);
    EXPECT_EQ(VX::OpenFile("folder/nothing.txt"), nullptr);
}

TEST_F(FileManagerTest, CorruptDirectoriesAreRefusedAndLooseFilesServe)
{
    const std::string entry = "a.ini";
    // Builds the fixed seven bytes that open an archive: the header length in four, the flags in
    // one and the entry count in two, both numbers highest byte first.
    auto header = [&](uint32_t h, unsigned char flags, uint16_t n) {
        return BigEndian32(h) + std::string{char(flags), char(n >> 8), char(n)};
    };
    // A valid one-entry archive is 4 + 3 + 6 + 4 = 17 header bytes, then "data".
    const std::string name = entry + std::string(1, '\0');
    // Each row breaks one rule. Length 12 ends right after the five letters of the name, so the
    // zero byte that follows lies outside the header. Length 15 leaves two bytes where the size
    // needs four. A size of 5 exceeds the four bytes of "data", and 0x80000000 is one more than a
    // signed 32-bit size can hold. The last two rows have intact lengths, 7 plus twice 10 making
    // 27, and are wrong only in their names.
    const struct
    {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"shorter than its length field", std::string("\0\0", 2)},
        {"header length below 7", header(6, 0, 0)},
        {"header length past the end", header(40, 0, 1) + name + BigEndian32(4) + "data"},
        {"name not terminated in the header", header(12, 0, 1) + entry + BigEndian32(0)},
        {"size field past the header", header(15, 0, 1) + name + BigEndian32(0)},
        {"flag byte past the header", header(17, 2, 1) + name + BigEndian32(4) + "data"},
        {"sizes beyond the file", header(17, 0, 1) + name + BigEndian32(5) + "data"},
        {"more entries than the header holds", header(17, 0, 2) + name + BigEndian32(4) + "data"},
        {"entry larger than 2 GB", header(17, 0, 1) + name + BigEndian32(0x80000000u) + "data"},
        {"names out of order", header(27, 0, 2) + "b.ini" + '\0' + BigEndian32(0) + name + BigEndian32(4) + "data"},
        {"duplicate names", header(27, 0, 2) + name + BigEndian32(0) + name + BigEndian32(4) + "data"},
    };
    WriteFile("config/a.ini", "[S]\nk = loose\n");
    for (const auto& c : cases)
    {
        FileManager::Cleanup();
        WriteFile("config.lfm", c.bytes);
        // Only the lookup is captured. The checks come after the capture ends, so that their
        // failure messages still reach the console.
        testing::internal::CaptureStdout();
        std::string content = Content("config/a.ini");
        std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_EQ(content, "[S]\nk = loose\n") << c.what;
        EXPECT_NE(printed.find("FileManager::FileManager(): "), std::string::npos) << c.what << ": " << printed;
        // A refused archive gives no manager at all, unlike a valid archive with no entries, which
        // gives one with a count of 0.
        EXPECT_EQ(FileManager::Get("config"), nullptr) << c.what;
    }
}

TEST_F(FileManagerTest, ArchivesWithFewDataBytesStayValid)
{
    const struct
    {
        const char* what;
        std::string data;
    } cases[] = {{"no data", ""}, {"two data bytes", "hi"}, {"four data bytes", "abcd"}};
    for (const auto& c : cases)
    {
        FileManager::Cleanup();
        VX::ArchiveBuilder builder;
        builder.Add("x.bin", c.data);
        builder.SetScrambleDirectory(true);
        WriteArchive("config.lfm", builder);
        EXPECT_EQ(Content("config/x.bin"), c.data) << c.what;
    }
    FileManager::Cleanup();
    // With no entries the header is only its fixed seven bytes, the smallest length the loader
    // accepts.
    WriteArchive("config.lfm", VX::ArchiveBuilder());
    FileManager* empty = FileManager::Get("config");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->GetEntryCount(), 0);
}

TEST_F(FileManagerTest, ArchiveListingsFollowTheFolderDepth)
{
    // Names are added unsorted, yet listings come back in name order. "f/x.lcl" sorts between the
    // two top-level files, so a listing without subfolders has to skip it and go on to reach
    // "german.lcl".
    VX::ArchiveBuilder builder;
    for (const char* name : {"english.lcl", "f/x.lcl", "german.lcl", "sub/x.lcl", "sub/deeper/y.lcl", "a/b.lcl"})
        builder.Add(name, "t");
    WriteArchive("data/locale.lfm", builder);
    // Opening falls back to loose files, but listing does not: once an archive covers the folder,
    // only its entries are listed.
    WriteFile("data/locale/loose.lcl", "hidden by the archive's listing");

    const struct
    {
        const char* folder;
        bool recursive;
        std::vector<std::string> expected;
    } cases[] = {
        {"data/locale/", false, {"data/locale/english.lcl", "data/locale/german.lcl"}},
        {"Data\\Locale\\sub\\", false, {"data/locale/sub/x.lcl"}},
        {"data/locale/sub/", true, {"data/locale/sub/deeper/y.lcl", "data/locale/sub/x.lcl"}},
        {"data/locale/",
         true,
         {"data/locale/a/b.lcl", "data/locale/english.lcl", "data/locale/f/x.lcl", "data/locale/german.lcl",
          "data/locale/sub/deeper/y.lcl", "data/locale/sub/x.lcl"}},
        {"data/locale/none/", true, {}},
    };
    for (const auto& c : cases)
    {
        // The list starts with a stray element to show that GetFileList replaces the content
        // instead of appending, even when it finds nothing and returns false.
        std::vector<std::string> list{"left over"};
        EXPECT_EQ(FileManager::GetFileList(c.folder, list, c.recursive), !c.expected.empty()) << c.folder;
        EXPECT_EQ(list, c.expected) << c.folder << (c.recursive ? " recursive" : "");
    }
}

TEST_F(FileManagerTest, DiskListingsAreSortedWithSlashesInTheDisksCase)
{
    for (const char* name : {"profiles/B.pro", "profiles/a.pro", "profiles/sub/c.pro", "profiles/Sub2/D.pro"})
        WriteFile(name, "p");
    // Order is by byte value, so capitals come before small letters: B, Sub2, a, sub. The folder
    // part is returned as the caller spelled it, as in "Profiles/SUB/", and only names found on
    // disk keep the disk's case. Wildcards ignore case too, so "*.PRO" finds the .pro files.
    const struct
    {
        const char* folder;
        bool recursive;
        std::vector<std::string> expected;
    } cases[] = {
        {"profiles/", false, {"profiles/B.pro", "profiles/a.pro"}},
        // Sorted while the separators are still backslashes, as the listing always was.
        {"profiles/", true, {"profiles/B.pro", "profiles/Sub2/D.pro", "profiles/a.pro", "profiles/sub/c.pro"}},
        {"Profiles\\SUB\\", false, {"Profiles/SUB/c.pro"}},
        {"profiles/*.PRO", false, {"profiles/B.pro", "profiles/a.pro"}},
        {"profiles/a*", false, {"profiles/a.pro"}},
        {"missing/", true, {}},
    };
    for (const auto& c : cases)
    {
        std::vector<std::string> list;
        EXPECT_EQ(FileManager::GetFileList(c.folder, list, c.recursive), !c.expected.empty()) << c.folder;
        EXPECT_EQ(list, c.expected) << c.folder << (c.recursive ? " recursive" : "");
    }
}

TEST_F(FileManagerTest, UnusedFilesReportListsEntriesNeverAskedFor)
{
    VX::ArchiveBuilder builder;
    builder.Add("a.ini", "1");
    builder.Add("b.ini", "2");
    builder.Add("sub/c.ini", "3");
    WriteArchive("config.lfm", builder);
    VX::ArchiveBuilder other;
    other.Add("d.ini", "4");
    WriteArchive("data/maps.lfm", other);

    FileManager::SetReportUnusedFiles(true);
    delete VX::OpenFile("CONFIG\\A.INI");
    // This name exists nowhere, so the result is null, which delete accepts. The miss must not
    // mark any entry as used.
    delete VX::OpenFile("config/missing.ini");
    delete VX::OpenFile("data/maps/d.ini");
    testing::internal::CaptureStdout();
    FileManager::PrintAllUnusedFiles();
    std::string report = testing::internal::GetCapturedStdout();
    // The second archive's heading is expected even though its only entry was opened.
    const char* expected[] = {"Unused files:", "config.lfm:", "  b.ini", "  sub/c.ini", "data/maps.lfm:"};
    size_t at = 0;
    for (const char* line : expected)
    {
        // Each search starts at the previous match, so the lines must appear in this order. After
        // a failed search the position stays put, and the remaining lines are still checked.
        size_t found = report.find(line, at);
        EXPECT_NE(found, std::string::npos) << "'" << line << "' in order in:\n" << report;
        at = found == std::string::npos ? at : found;
    }
    EXPECT_EQ(report.find("a.ini"), std::string::npos) << report;
    EXPECT_EQ(report.find("d.ini"), std::string::npos) << report;
}

TEST_F(FileManagerTest, TwentyFirstArchiveFallsBackToLooseFiles)
{
    // The bound is inclusive, which makes one archive more than the table holds. The checks below
    // name "top20" directly and so rely on MAX_MANAGERS being 20; changing the limit means
    // changing them.
    for (int i = 0; i <= FileManager::MAX_MANAGERS; ++i)
    {
        std::string top = "top" + std::to_string(i);
        VX::ArchiveBuilder builder;
        builder.Add("f", "archived");
        WriteArchive(top + ".lfm", builder);
        WriteFile(top + "/f", "loose");
    }
    // Opening these in turn fills every slot, leaving none for the last archive.
    for (int i = 0; i < FileManager::MAX_MANAGERS; ++i)
        EXPECT_EQ(Content("top" + std::to_string(i) + "/f"), "archived") << i;
    testing::internal::CaptureStdout();
    EXPECT_EQ(Content("top20/f"), "loose");
    EXPECT_EQ(Content("top20/f"), "loose");
    std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("FileManager::Get(): "), std::string::npos) << printed;
    // The first and last occurrence being the same position proves a single message, although the
    // path was opened twice.
    EXPECT_EQ(printed.find("FileManager::Get(): "), printed.rfind("FileManager::Get(): ")) << "reported once";
    EXPECT_EQ(Content("top0/f"), "archived");

    // Emptying the table frees the slots, so the archive that was turned away now loads and wins
    // over its loose file.
    FileManager::Cleanup();
    EXPECT_EQ(Content("top20/f"), "archived");
}

TEST_F(FileManagerTest, MissingArchiveIsLookedForAgain)
{
    WriteFile("config/a.ini", "loose");
    EXPECT_EQ(Content("config/a.ini"), "loose");
    VX::ArchiveBuilder builder;
    builder.Add("a.ini", "archived");
    WriteArchive("config.lfm", builder);
    // There is deliberately no Cleanup since the first lookup: the absence of an archive must not
    // be remembered, or the loose file would still answer here.
    EXPECT_EQ(Content("config/a.ini"), "archived");
}

TEST_F(FileManagerTest, ArchiveBuilderRefusesWhatTheFormatCannotHold)
{
    // Names are stored lowered, with forward slashes and ended by a zero byte. Two spellings of
    // one name would therefore become duplicates, and a zero inside a name would cut it short. The
    // explicit length 3 keeps that zero in the test string.
    const struct
    {
        const char* what;
        std::vector<std::string> names;
    } cases[] = {
        {"empty name", {""}},
        {"names equal after lowering", {"A.ini", "a.ini"}},
        {"names equal after slashes", {"x\\y", "x/y"}},
        {"0 byte in a name", {std::string("a\0b", 3)}},
    };
    for (const auto& c : cases)
    {
        VX::ArchiveBuilder builder;
        for (const std::string& name : c.names)
            builder.Add(name, "x");
        std::string bytes, error;
        // Add reports nothing; a bad name only shows when the archive is built, as a false result
        // with a message.
        EXPECT_FALSE(builder.Build(bytes, error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

TEST_F(FileManagerTest, CreateDirectoryPathMakesEveryFolderBeforeTheLastSlash)
{
    // Whatever follows the last slash is taken as a file name and not created. "plain" has no
    // slash, so that call makes nothing.
    CreateDirectoryPath("a/b/c/file.txt");
    EXPECT_TRUE(FileExists("a/b/c"));
    EXPECT_FALSE(FileExists("a/b/c/file.txt"));
    CreateDirectoryPath("a/b/c/file.txt"); // existing folders are fine
    CreateDirectoryPath("plain");
    EXPECT_FALSE(FileExists("plain"));
}

} // namespace
