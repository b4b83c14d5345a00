/*
 * Drives the ini reader and writer through real files: a test puts exact bytes on disk, opens
 * them, reads or sets values, closes, and compares either the values or the bytes left behind. The
 * cases cover parsing, the canonical form written back, the signature trailer, failed writes, name
 * lookup, iteration, the diagnostics log and the limits on line and file size. Diagnostics and
 * file manager state is shared by the whole process, so the fixture resets it on both sides of a
 * test. A successful SetValue has already written the file, which is why its return value tells
 * whether the write worked.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/core/FileManager.h"
#include "engine/core/IniFile.h"
#include "engine/core/SignedIniCheck.h"
#include "tests/support/TempFolder.h"

using TestSupport::FileExists;
using TestSupport::ReadFile;
using TestSupport::TempFolder;
using TestSupport::WriteFile;
using VX::IniFile;

namespace
{

// Every test gets a fresh folder, and the process-wide switches are read anew
// from that folder's (usually missing) config/system.ini.
class IniFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The folder must exist before the resets, so that whatever is read again afterwards comes
        // from it and not from the previous test's files.
        mFolder = new TempFolder("ini");
        IniFile::ResetDiagnostics();
        FileManager::SetReportUnusedFiles(false);
        FileManager::Cleanup();
    }
    void TearDown() override
    {
        // Mirrors SetUp: the file manager lets go before the folder is deleted, and the last reset
        // keeps switches that a test turned on in its config/system.ini from reaching the next
        // test.
        FileManager::Cleanup();
        delete mFolder;
        IniFile::ResetDiagnostics();
    }

    // Opens, reads one value and closes; "<missing>" when the property is absent.
    static std::string ValueOf(const std::string& file, const std::string& section, const std::string& key,
                               bool requireSignature = false)
    {
        // The handle has to be given back with Close. The value is held in a string of its own by
        // then, so it outlives the handle.
        IniFile* ini = IniFile::Open(file, requireSignature);
        std::string value = ini->GetValue(section, key, "<missing>");
        IniFile::Close(ini);
        return value;
    }

    // Builds the expected bytes of a signed file: the text, the tag SIGN, then the four bytes of
    // the check value. The value covers the text alone, not the tag, and the trailer is 8 bytes
    // long.
    static std::string Signed(const std::string& text)
    {
        uint32_t sign = VX::CalcSign(reinterpret_cast<const unsigned char*>(text.data()), text.size());
        std::string bytes = text + "SIGN";
        // Highest byte first: a check value of 0x01020304 is appended as 01 02 03 04, whatever the
        // byte order of the machine.
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes.push_back(static_cast<char>(sign >> shift));
        return bytes;
    }

    TempFolder* mFolder = nullptr;
};

struct ParseCase
{
    const char* text;
    const char* section;
    const char* key;
    const char* expected; // "<missing>" when the property must not exist
};

// A key ends at the first blank or '=', and the run of blanks and '=' after it is skipped, so
// "Key==6" and "Key  \t7" give 6 and 7. An indented line therefore has an empty key and its whole
// text as value. A line without any separator is no property at all, while "Volume =" is one with
// an empty value.
TEST_F(IniFileTest, ParsesLinesKeysAndValuesAsWritten)
{
    // Further rules held here: blanks at the end of a value stay, a repeated key takes the later
    // value, a repeated section adds to the first one, lines before the first section are dropped,
    // and names are case-sensitive. There is no comment syntax: "// note" is the key "//" with the
    // value "note".
    const ParseCase cases[] = {
        {"[S]\n  Volume = 5\n", "S", "", "Volume = 5"},
        {"[S]\n  Volume = 5\n", "S", "Volume", "<missing>"},
        {"[S]\nVolume\n", "S", "Volume", "<missing>"},
        {"[S]\nVolume =\n", "S", "Volume", ""},
        {"[S]\nVolume = 5  \n", "S", "Volume", "5  "},
        {"[S]\nKey=5\nKey==6\n", "S", "Key", "6"},
        {"[S]\nKey  \t7", "S", "Key", "7"},
        {"[S]\nPath = a=b \"c\" // d\n", "S", "Path", "a=b \"c\" // d"},
        {"[A]\nx=1\n[B]\ny=2\n[A]\nz=3\n", "A", "x", "1"},
        {"[A]\nx=1\n[B]\ny=2\n[A]\nz=3\n", "A", "z", "3"},
        {"[A]\nx=1\n[B]\ny=2\n[A]\nz=3\n", "B", "y", "2"},
        {"lost=1\n[S]\nk=v\n", "S", "lost", "<missing>"},
        {"[S]\r\nk\t v\r\n\r\n\r\nm = 1\r", "S", "k", "v"},
        {"[S]\r\nk\t v\r\n\r\n\r\nm = 1\r", "S", "m", "1"},
        {"[S]trailing words\nk=1", "S", "k", "1"},
        {"[]\nk=1", "", "k", "1"},
        {"[Open\nk=1", "Open", "k", "1"},
        {"[s]\nk=1\n[S]\nk=2", "s", "k", "1"},
        {"[s]\nk=1\n[S]\nk=2", "S", "k", "2"},
        {"[s]\nk=1\n[S]\nk=2", "S", "K", "<missing>"},
        {"[S]\n// note\n#note\n", "S", "//", "note"},
        {"[S]\n// note\n#note\n", "S", "#note", "<missing>"},
        {"[S]\nk=1", "Other", "k", "<missing>"},
    };
    for (const ParseCase& c : cases)
    {
        WriteFile("case.ini", c.text);
        EXPECT_EQ(ValueOf("case.ini", c.section, c.key), c.expected)
            << "text '" << c.text << "' [" << c.section << "] '" << c.key << "'";
    }
}

TEST_F(IniFileTest, MissingFileOpensEmptyAndSetValueCreatesItWithItsFolders)
{
    // Neither the file nor its two folders exist yet. Open still returns a usable, empty object,
    // and the folders are made by the time SetValue has returned.
    IniFile* ini = IniFile::Open("sub/dir/new.ini");
    ASSERT_NE(ini, nullptr);
    EXPECT_EQ(ini->GetIntValue("S", "k", 42), 42);
    // Without a default argument an absent property reads as an empty string, so it looks the same
    // as a property with an empty value.
    EXPECT_EQ(ini->GetValue("S", "k"), "");
    EXPECT_TRUE(ini->SetValue("S", "k", 3));
    IniFile::Close(ini);
    EXPECT_EQ(ReadFile("sub/dir/new.ini"), "[S]\nk = 3\n\n");
}

struct WriteCase
{
    const char* before;
    const char* section;
    const char* key;
    const char* value;
    const char* after;
};

// Sections keep their order in the file and a new one goes last, but keys are sorted and each
// section ends with a blank line. What parsing dropped, such as "lost=1", is gone after the first
// write, and "// note" comes back as "// = note".
TEST_F(IniFileTest, SetValueRewritesTheWholeFileInItsOwnForm)
{
    // Keys sort by unsigned byte value: 'B' (0x42) comes before 'a' (0x61), "a" before "ab", and
    // 0xE9 after 'z'. A signed char comparison would put 0xE9 first. The CR LF case shows that
    // line ends become plain LF.
    const WriteCase cases[] = {
        {"lost=1\n[B]\nb=2\n[A]\nzz=1\n// note\n", "A", "a", "x", "[B]\nb = 2\n\n[A]\n// = note\na = x\nzz = 1\n\n"},
        {"[S]\nab=1\na=2\nB=3\n", "S", "a", "9", "[S]\nB = 3\na = 9\nab = 1\n\n"},
        {"[S]\r\nk = 1\r\n", "New", "n", "", "[S]\nk = 1\n\n[New]\nn = \n\n"},
        {"[S]\n\xE9=1\nz=2\n", "S", "a", "3", "[S]\na = 3\nz = 2\n\xE9 = 1\n\n"},
        {"", "S", "k", "v", "[S]\nk = v\n\n"},
    };
    for (const WriteCase& c : cases)
    {
        WriteFile("w.ini", c.before);
        IniFile* ini = IniFile::Open("w.ini");
        EXPECT_TRUE(ini->SetValue(c.section, c.key, c.value));
        IniFile::Close(ini);
        EXPECT_EQ(ReadFile("w.ini"), c.after) << "before '" << c.before << "'";
    }
}

TEST_F(IniFileTest, NumbersAreWrittenInDecimalAndSixDecimals)
{
    IniFile* ini = IniFile::Open("n.ini");
    EXPECT_TRUE(ini->SetValue("S", "i", -7));
    EXPECT_TRUE(ini->SetValue("S", "f", 1.5f));
    // The cast selects the const char* overload. Null is stored as an empty value, so the key is
    // still written.
    EXPECT_TRUE(ini->SetValue("S", "t", static_cast<const char*>(nullptr)));
    IniFile::Close(ini);
    EXPECT_EQ(ReadFile("n.ini"), "[S]\nf = 1.500000\ni = -7\nt = \n\n");
}

// A number is read from the start of the value after any blanks, and the rest is ignored: "12abc"
// gives 12. Without a number at the start, the default is returned, even though the property
// exists.
TEST_F(IniFileTest, TypedGettersParseThePrefixOrFallBack)
{
    WriteFile("g.ini", "[S]\na = 12abc\nb = abc\nc =\nd =  -3\ne = 0.5x\nf = x\ng = 1e3\n"
                       "p = Pos(X=4, Y=7)\nh = 99999999999\n");
    IniFile* ini = IniFile::Open("g.ini");
    EXPECT_EQ(ini->GetIntValue("S", "a", 5), 12);
    EXPECT_EQ(ini->GetIntValue("S", "b", 5), 5);
    EXPECT_EQ(ini->GetIntValue("S", "c", 5), 5);
    EXPECT_EQ(ini->GetIntValue("S", "d", 5), -3);
    EXPECT_EQ(ini->GetIntValue("S", "none", 5), 5);
    // A number too large for int is held at the largest int and does not wrap or fall back to the
    // default 5.
    EXPECT_EQ(ini->GetIntValue("S", "h", 5), 2147483647);
    EXPECT_FLOAT_EQ(ini->GetFloatValue("S", "e", 2.0f), 0.5f);
    EXPECT_FLOAT_EQ(ini->GetFloatValue("S", "f", 2.0f), 2.0f);
    EXPECT_FLOAT_EQ(ini->GetFloatValue("S", "g", 2.0f), 1000.0f);
    EXPECT_FLOAT_EQ(ini->GetFloatValue("None", "e", 2.0f), 2.0f);

    struct SubCase
    {
        const char* key;
        const char* name;
        const char* defaultValue;
        const char* expected;
    };
    // The value falls into the words Pos, X, 4, Y, 7, and the result is the word after the one
    // asked for: "Y" gives 7 and "pos" gives X. Unlike section and key names, the word is matched
    // without regard to case. "7" is found but has nothing after it, so the default is returned; a
    // null default becomes an empty string.
    const SubCase subCases[] = {
        {"p", "Y", "d", "7"}, {"p", "y", "d", "7"},  {"p", "x", "d", "4"},   {"p", "pos", "d", "X"},
        {"p", "Z", "d", "d"}, {"p", "7", "d", "d"},  {"p", "Z", nullptr, ""}, {"none", "Y", "d", "d"},
    };
    for (const SubCase& c : subCases)
        EXPECT_EQ(ini->GetSubValue("S", c.key, c.name, c.defaultValue), c.expected) << c.key << " " << c.name;
    IniFile::Close(ini);
}

// Skipping control bytes is what lets a signed file survive a change of line ends. Order, length
// and spaces still count, so other edits to the text alter the value.
TEST_F(IniFileTest, CheckValueSkipsControlBytesAndSeesEveryOther)
{
    auto sign = [](const std::string& s) {
        return VX::CalcSign(reinterpret_cast<const unsigned char*>(s.data()), s.size());
    };
    EXPECT_EQ(sign("a\r\nb\t"), sign("ab"));
    EXPECT_NE(sign("ab"), sign("ba"));
    EXPECT_NE(sign("ab"), sign("abc"));
    EXPECT_NE(sign("ab"), sign("ac"));
    EXPECT_NE(sign("a b"), sign("ab"));
    EXPECT_EQ(sign(""), sign("\n\n"));
}

struct SignedCase
{
    const char* name;
    std::string bytes;
    bool valid;
};

// Each case is checked twice: through the values an open with the signature required yields, and
// through IsUnreadableSignedFile, which must say the opposite of valid. A file with no text is
// rejected even when its trailer matches.
TEST_F(IniFileTest, SignatureRequiredAcceptsOnlyAMatchingTrailer)
{
    const std::string text = "[P]\nName = Vito\nCash = 100\n\n";
    std::string crlf = "[P]\r\nName = Vito\r\nCash = 100\r\n\r\n";
    std::string good = Signed(text);
    std::string tampered = good;
    // Offset 23, the first digit of the cash value, so 100 becomes 900 while the trailer still
    // belongs to the old text.
    tampered[text.find("100")] = '9';
    std::string wrongTag = good;
    // Hits the last letter of the tag, making it SIGX; the check value behind it stays correct.
    wrongTag[text.size() + 3] = 'X';
    const SignedCase cases[] = {
        {"unchanged", good, true},
        {"line ends made CR LF", crlf + good.substr(text.size()), true},
        {"one printable byte changed", tampered, false},
        {"trailer missing", text, false},
        {"trailer tag wrong", wrongTag, false},
        {"trailer cut short", good.substr(0, good.size() - 1), false},
        {"a byte after the trailer", good + "x", false},
        {"only a trailer", Signed(""), false},
        {"empty file", "", false},
    };
    for (const SignedCase& c : cases)
    {
        WriteFile("p.ini", c.bytes);
        EXPECT_EQ(ValueOf("p.ini", "P", "Name", true), c.valid ? "Vito" : "<missing>") << c.name;
        // The owner of the file can tell, and keep it before writing.
        EXPECT_EQ(VX::IsUnreadableSignedFile("p.ini"), !c.valid) << c.name;
    }
    // A file that is not there is a new one, not a damaged one.
    EXPECT_FALSE(VX::IsUnreadableSignedFile("absent.ini"));
}

TEST_F(IniFileTest, RejectedSignedFileIsReplacedBySignedNewValues)
{
    std::string bad = Signed("[P]\nName = Vito\n\n");
    // Index 5 is the 'a' of Name, after the four bytes of "[P]\n", so the text no longer matches
    // its check value.
    bad[5] = 'X';
    WriteFile("p.ini", bad);
    IniFile* ini = IniFile::Open("p.ini", true);
    // A rejected file behaves like an empty one: no part of it can be read, not even lines that
    // were left unchanged.
    EXPECT_EQ(ini->GetValue("P", "Name"), "");
    EXPECT_TRUE(ini->SetValue("P", "Cash", 5));
    IniFile::Close(ini);
    // The damaged Name entry is not carried over, and the new file is signed because it was opened
    // with the signature required.
    EXPECT_EQ(ReadFile("p.ini"), Signed("[P]\nCash = 5\n\n"));
    EXPECT_EQ(ValueOf("p.ini", "P", "Cash", true), "5");
}

TEST_F(IniFileTest, SignedFileOpenedWithoutCheckStaysSignedAfterSetValue)
{
    // The stored check value is wrong on purpose: without the requirement it is not tested.
    std::string bytes = "[P]\nName = Vito\n\nSIGN\x01\x02\x03\x04";
    WriteFile("p.ini", bytes);
    EXPECT_EQ(ValueOf("p.ini", "P", "Name"), "Vito");
    // No signature is asked for here, yet the trailer found in the file is remembered, and the
    // write replaces its wrong check value with a fresh one for the new text.
    IniFile* ini = IniFile::Open("p.ini");
    EXPECT_TRUE(ini->SetValue("P", "Age", 40));
    IniFile::Close(ini);
    EXPECT_EQ(ReadFile("p.ini"), Signed("[P]\nAge = 40\nName = Vito\n\n"));

    // An unsigned file stays unsigned; a file shorter than a trailer is plain text.
    WriteFile("u.ini", "[P]\nk=1\n");
    ini = IniFile::Open("u.ini");
    EXPECT_TRUE(ini->SetValue("P", "k", 2));
    IniFile::Close(ini);
    EXPECT_EQ(ReadFile("u.ini"), "[P]\nk = 2\n\n");
}

// Sign cuts the file at an existing tag, drops everything from there on and appends a new trailer.
// The text in front stays byte for byte as it was; it is not put into the sorted form that
// SetValue writes, so no blank line appears at the end.
TEST_F(IniFileTest, SignReplacesAnOldTrailerAndSignsPlainFiles)
{
    const std::string text = "[P]\nName = Vito\n";
    const struct
    {
        const char* name;
        std::string before;
    } cases[] = {
        {"plain", text},
        {"signed with a wrong value", text + std::string("SIGN\0\0\0\0", 8)},
        {"trailer with junk after it", Signed(text) + "abc"},
        {"trailer cut to its tag", text + "SIGN"},
    };
    for (const auto& c : cases)
    {
        WriteFile("s.ini", c.before);
        IniFile::Sign("s.ini");
        EXPECT_EQ(ReadFile("s.ini"), Signed(text)) << c.name;
    }
    // The length is given because the text holds zero bytes, at which a string built from the bare
    // literal would stop: 8 bytes of text, 4 of tag and 4 of check value make 16.
    WriteFile("s.ini", std::string("[P]\nk=1\nSIGN\0\0\0\0", 16));
    IniFile::Sign("s.ini");
    EXPECT_EQ(ValueOf("s.ini", "P", "k", true), "1");

    // Signing a file that does not exist must not create one.
    IniFile::Sign("missing.ini");
    EXPECT_FALSE(FileExists("missing.ini"));
}

// Removing the first section moves the later ones up. Reading and then writing in C shows that
// lookups by name still lead to the right section and do not start a second C.
TEST_F(IniFileTest, DeleteSectionKeepsLaterSectionsReachable)
{
    WriteFile("d.ini", "[A]\na=1\n[B]\nb=2\n[C]\nc=3\n");
    IniFile* ini = IniFile::Open("d.ini");
    EXPECT_TRUE(ini->DeleteSection("A"));
    EXPECT_EQ(ini->GetValue("C", "c"), "3");
    EXPECT_TRUE(ini->SetValue("C", "d", "4"));
    EXPECT_EQ(ini->GetValue("A", "a", "gone"), "gone");
    IniFile::Close(ini);
    EXPECT_EQ(ReadFile("d.ini"), "[B]\nb = 2\n\n[C]\nc = 3\nd = 4\n\n");

    // A name that does not exist still rewrites the file.
    WriteFile("d.ini", "[B]\nb=2\n");
    ini = IniFile::Open("d.ini");
    EXPECT_TRUE(ini->DeleteSection("Nope"));
    IniFile::Close(ini);
    EXPECT_EQ(ReadFile("d.ini"), "[B]\nb = 2\n\n");
}

TEST_F(IniFileTest, FailedWriteReportsFalseAndLeavesTheOldFile)
{
    // A plain file stands where the folder would have to be, so the folder cannot be made and the
    // write fails.
    WriteFile("blocker", "not a folder");
    IniFile* ini = IniFile::Open("blocker/x.ini");
    EXPECT_FALSE(ini->SetValue("S", "k", "v"));
    // The value is set in memory even though saving failed, so the running program goes on with
    // the new setting.
    EXPECT_EQ(ini->GetValue("S", "k"), "v");
    IniFile::Close(ini);

    // The temporary file cannot be made: the settings on disk stay whole.
    WriteFile("keep.ini", "[S]\nk = old\n\n");
    // Writing a file inside it makes keep.ini.tmp a folder, which blocks the name that the
    // temporary file needs.
    WriteFile("keep.ini.tmp/inside", "");
    ini = IniFile::Open("keep.ini");
    EXPECT_FALSE(ini->SetValue("S", "k", "new"));
    IniFile::Close(ini);
    EXPECT_EQ(ReadFile("keep.ini"), "[S]\nk = old\n\n");
}

// New contents go to a .tmp file beside the target, which must have taken the target's place by
// the time SetValue returns.
TEST_F(IniFileTest, WriteLeavesNoTemporaryFileBehind)
{
    WriteFile("t.ini", "[S]\nk = old\n");
    IniFile* ini = IniFile::Open("t.ini");
    EXPECT_TRUE(ini->SetValue("S", "k", "new"));
    IniFile::Close(ini);
    EXPECT_FALSE(FileExists("t.ini.tmp"));
    EXPECT_EQ(ValueOf("t.ini", "S", "k"), "new");
}

TEST_F(IniFileTest, MixedCaseAndBackslashNamesFindAndRewriteTheFileOnDisk)
{
    WriteFile("Config/User.ini", "[S]\nk=1\n");
    // Case is ignored in both the folder and the file part, and a backslash separates folders just
    // as a slash does.
    for (const char* name : {"config/user.ini", "CONFIG\\USER.INI", "Config/User.ini"})
        EXPECT_EQ(ValueOf(name, "S", "k"), "1") << name;

    IniFile* ini = IniFile::Open("config\\user.ini");
    EXPECT_TRUE(ini->SetValue("S", "k", 2));
    IniFile::Close(ini);
    EXPECT_EQ(ReadFile("Config/User.ini"), "[S]\nk = 2\n\n");
    // On a case-sensitive file system this shows that the write went to the existing Config folder
    // and did not make a second one in lower case.
    EXPECT_FALSE(FileExists("config"));

    // A new file goes into the existing folder's own spelling.
    ini = IniFile::Open("CONFIG/new.ini");
    EXPECT_TRUE(ini->SetValue("S", "k", 3));
    IniFile::Close(ini);
    EXPECT_EQ(ReadFile("Config/new.ini"), "[S]\nk = 3\n\n");
}

TEST_F(IniFileTest, IterationWalksSectionsInOrderAndSortedSnapshots)
{
    WriteFile("i.ini", "[B]\nz=1\na=2\nM=3\n[]\n=x\n[A]\nk=1\n");
    IniFile* ini = IniFile::Open("i.ini");
    ini->SetupSectionIteration();
    std::vector<std::string> sections;
    // The loop counts to four instead of stopping at an empty name, because the section [] also
    // returns an empty string. Here the second result is that section and the fourth is the end of
    // the list.
    for (int i = 0; i < 4; ++i)
        sections.push_back(ini->NextSection());
    EXPECT_EQ(sections, (std::vector<std::string>{"B", "", "A", ""}));

    // The keys are collected and sorted at this call, giving M, a, z by byte value. Properties
    // added during the walk therefore neither appear in it nor disturb it.
    ini->SetupPropertyIteration("B");
    EXPECT_TRUE(ini->SetValue("B", "b", "later")); // not in the snapshot
    std::vector<std::string> keys;
    for (std::string key = ini->NextProperty(); !key.empty(); key = ini->NextProperty())
        keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"M", "a", "z"}));

    ini->SetupPropertyIteration("Missing");
    EXPECT_EQ(ini->NextProperty(), "");
    IniFile::Close(ini);
}

TEST_F(IniFileTest, DefaultsAreRecordedOnlyWhileLogDefaultValuesIsOn)
{
    WriteFile("f.ini", "[S]\nset = 1\n");
    IniFile* ini = IniFile::Open("f.ini");
    ini->GetValue("S", "a", "text");
    IniFile::Close(ini);
    // Records are named file:section:key. With no config/system.ini in the folder the switch is
    // off, so the default passed above leaves no trace.
    EXPECT_FALSE(IniFile::HasBeenAccessed("f.ini:S:a"));

    // The switches were already read by the first open; without this reset the system.ini written
    // next would have no effect.
    IniFile::ResetDiagnostics();
    WriteFile("config/system.ini", "[Inifile]\nLogDefaultValues = 1\n");
    ini = IniFile::Open("f.ini");
    ini->GetValue("S", "a", "text");
    ini->GetValue("S", "nodefault");
    // The default is recorded although the property is set to 1 in the file. The calls around it
    // leave no record: one gives no default, the other reads a sub value.
    ini->GetIntValue("S", "set", -4);
    ini->GetSubValue("S", "sub", "x", "y");
    const struct
    {
        float value;
        const char* text;
    } floats[] = {{1.5f, "1.5"}, {0.25f, "0.25"}, {0.05f, "5e-02"}, {20000.0f, "2e+04"}, {0.0f, "0"}, {-3.0f, "-3"}};
    for (const auto& f : floats)
    {
        // The same name is used for all the values, so this also shows that a later default
        // replaces the earlier one. The text drops trailing zeros and turns to an exponent for
        // 0.05 and 20000, unlike the six decimals SetValue writes.
        ini->GetFloatValue("F", "v", f.value);
        EXPECT_EQ(IniFile::GetDefaultValue("f.ini:F:v"), f.text);
    }
    IniFile::Close(ini);
    EXPECT_EQ(IniFile::GetDefaultValue("f.ini:S:a"), "text");
    EXPECT_EQ(IniFile::GetDefaultValue("f.ini:S:set"), "-4");
    EXPECT_TRUE(IniFile::HasBeenAccessed("f.ini:S:set"));
    EXPECT_FALSE(IniFile::HasBeenAccessed("f.ini:S:nodefault"));
    EXPECT_FALSE(IniFile::HasBeenAccessed("f.ini:S:sub"));
    EXPECT_EQ(IniFile::GetDefaultValue("f.ini:S:missing"), "");
}

// A key is listed when it was not read but its section was used. Keys starting with // or # are
// passed over, and so is the empty key of the indented line. The old content of the log is
// replaced, not added to.
TEST_F(IniFileTest, UnreadPropertiesLogListsForgottenKeysOfUsedSections)
{
    WriteFile("IniFile.log", "stale line\n");
    WriteFile("config/system.ini", "[Inifile]\nTestProperties = 1\nTestSections = 0\nLogDefaultValues = 0\n");
    WriteFile("u.ini", "[Used]\nread = 1\nforgot = 2\n//c = 3\n#x = 4\n  indented\n[Unused]\nk = 1\n");
    IniFile* ini = IniFile::Open("u.ini");
    ini->GetIntValue("Used", "read", 0);
    ini->SetupPropertyIteration("Unused"); // iterating is not reading
    IniFile::Close(ini);
    EXPECT_EQ(ReadFile("IniFile.log"), "u.ini [Used] forgot\n");
}

// TestProperties is not set here, yet the forgotten key of a used section is still logged:
// TestSections covers both kinds. Keys within a section come out sorted, j before k.
TEST_F(IniFileTest, TestSectionsAlsoLogsSectionsNothingRead)
{
    WriteFile("config/system.ini", "[Inifile]\nTestSections = 1\nReportUnusedFiles = 0\n");
    WriteFile("u.ini", "[Used]\nread = 1\nforgot = 2\n[Unused]\nk = 1\nj = 2\n");
    IniFile* ini = IniFile::Open("u.ini");
    ini->GetIntValue("Used", "read", 0);
    IniFile::Close(ini);
    // The switches' own file comes first: its ReportUnusedFiles belongs to the file manager.
    EXPECT_EQ(ReadFile("IniFile.log"), "config/system.ini [Inifile] ReportUnusedFiles\n"
                                       "u.ini [Used] forgot\n"
                                       "u.ini [Unused] j\n"
                                       "u.ini [Unused] k\n");
}

} // namespace

// A name with letters beyond ASCII is kept as UTF-8 in the file, which is how
// people read it, and comes back in the game's code page; a file written
// before, in the code page itself, reads as it did. Signed files likewise.
TEST_F(IniFileTest, ValuesAreStoredAsUtf8AndOldCodePageFilesStillRead)
{
    // The literals are split because a hex escape takes in all hex digits that follow, and the 'e'
    // would become part of \xDF.
    const std::string name = "J\xFCrgen Stra\xDF" "e \x80";
    for (bool sign : {false, true})
    {
        const std::string file = sign ? "profile.pro" : "plain.ini";
        IniFile* ini = IniFile::Open(file, sign);
        ASSERT_NE(ini, nullptr);
        ini->SetValue("Profile", "Name", name);
        IniFile::Close(ini);
        const std::string bytes = ReadFile(file);
        // The single bytes FC, DF and 80 must be on disk as C3 BC, C3 9F and E2 82 AC, the last
        // being the euro sign.
        EXPECT_NE(bytes.find("Name = J\xC3\xBCrgen Stra\xC3\x9F" "e \xE2\x82\xAC"), std::string::npos) << bytes;
        EXPECT_EQ(ValueOf(file, "Profile", "Name", sign), name);
    }
    // The byte FC followed by 'r' is not valid UTF-8, and the value must come back with that byte
    // unchanged.
    WriteFile("old.ini", "[Profile]\nName = J\xFCrgen\n");
    EXPECT_EQ(ValueOf("old.ini", "Profile", "Name"), "J\xFCrgen");
}

TEST_F(IniFileTest, AnOverlongLineIsLeftOutAndNotWrittenBack)
{
    // One value and one section name past the longest line a file may hold:
    // both are left out with a line, the rest reads, and the next write of
    // the file carries neither on.
    const std::string longValue(70 * 1024, 'x');
    // 70 * 1024 is 71680 bytes, past the limit of 65536. With "Huge=" in front the value's line is
    // 71685 bytes long, the number expected in the message below.
    const std::string longSection(70 * 1024, 'S');
    WriteFile("user.ini", "[Camera]\nZoom=0.3\nHuge=" + longValue + "\nPitch=1\n[" + longSection +
                              "]\nStray=1\n[Sound]\nVolume=7\n");
    // The message is printed while the file is being opened, so the capture has to surround Open.
    testing::internal::CaptureStdout();
    IniFile* ini = IniFile::Open("user.ini");
    const std::string said = testing::internal::GetCapturedStdout();
    EXPECT_NE(std::string::npos, said.find("'user.ini' line 3 is 71685 bytes long, beyond 65536; it is left out"))
        << said;
    EXPECT_NE(std::string::npos, said.find("line 5 is"));
    EXPECT_EQ("<missing>", ini->GetValue("Camera", "Huge", "<missing>"));
    EXPECT_EQ("1", ini->GetValue("Camera", "Pitch", "<missing>"));
    // Dropping an overlong section header must not let the keys under it slide into the section
    // before; Stray is left out with its header.
    EXPECT_EQ("<missing>", ini->GetValue("Camera", "Stray", "<missing>"));
    EXPECT_EQ("7", ini->GetValue("Sound", "Volume", "<missing>"));
    EXPECT_TRUE(ini->SetValue("Camera", "Zoom", "0.4"));
    IniFile::Close(ini);
    EXPECT_EQ("[Camera]\nPitch = 1\nZoom = 0.4\n\n[Sound]\nVolume = 7\n\n", ReadFile("user.ini"));
}

TEST_F(IniFileTest, AFileBeyondTheSizeBoundIsReadOnlyToItsLastWholeLineWithin)
{
    // 5 MB of short lines: the keys within the first 4 MB read, the line the
    // bound cuts through and all after it are left out, and the next write
    // of the file is no longer than the bound.
    std::string text = "[Early]\nKept=1\n[Junk]\n";
    // One line is 7 + 57 + 1 = 65 bytes. After the 22 bytes of opening lines, 64527 of them fit
    // below 4194304 and the bound falls 27 bytes into the next, so a line really is cut.
    const std::string filler = "Filler=" + std::string(57, 'f') + "\n";
    while (text.size() < 5 * 1024 * 1024)
        text += filler;
    text += "[Late]\nLost=1\n";
    WriteFile("big.ini", text);
    testing::internal::CaptureStdout();
    IniFile* ini = IniFile::Open("big.ini");
    const std::string said = testing::internal::GetCapturedStdout();
    ASSERT_NE(nullptr, ini);
    EXPECT_NE(std::string::npos, said.find("'big.ini' is " + std::to_string(text.size()) +
                                           " bytes long, beyond 4194304; only its first"))
        << said;
    EXPECT_EQ("1", ini->GetValue("Early", "Kept", "<missing>"));
    // Skips the 7 bytes of "Filler=" and leaves off the line end. A value shortened by the bound
    // would differ, since the last repeat of a key wins.
    EXPECT_EQ(filler.substr(7, 57), ini->GetValue("Junk", "Filler", "<missing>"));
    EXPECT_EQ("<missing>", ini->GetValue("Late", "Lost", "<missing>"));
    EXPECT_TRUE(ini->SetValue("Early", "Kept", "2"));
    IniFile::Close(ini);
    const std::string written = ReadFile("big.ini");
    // The repeated Filler lines are a single property once read, so the rewritten file is far
    // smaller than the bound.
    EXPECT_LE(written.size(), 4u * 1024 * 1024);
    EXPECT_EQ(std::string::npos, written.find("Late"));
    // A signed file beyond the bound loses its check value with the rest,
    // so it is not taken as signed.
    WriteFile("bigsigned.ini", Signed(text));
    EXPECT_EQ("<missing>", ValueOf("bigsigned.ini", "Early", "Kept", true));
}
