/*
 * Checks the byte layout that Archive writes and how its loading side treats short, damaged or
 * missing data. Values streamed into a storing archive come back from GetStoredBytes, to be
 * compared with hex text or handed to a loading archive built over the same memory. The file tests
 * store, close and reopen by path instead. Reads follow the order of the writes, since the stream
 * carries no tags.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/render/Vec2i.h"
#include "engine/render/Vec3f.h"
#include "game/sim/Archive.h"
#include "game/sim/ArchiveBlock.h"
#include "tests/support/TempFolder.h"

namespace
{
typedef std::vector<uint8_t> Bytes;

// Turns hex digit pairs into bytes, so "01 41" gives 0x01 and 0x41. Spaces are skipped only
// between pairs, so one inside a pair would misread it, and a lone last digit is dropped.
Bytes Hex(const std::string& text)
{
    Bytes out;
    for (size_t i = 0; i + 1 < text.size();)
    {
        if (text[i] == ' ')
        {
            ++i;
            continue;
        }
        out.push_back(static_cast<uint8_t>(std::stoi(text.substr(i, 2), nullptr, 16)));
        i += 2;
    }
    return out;
}

} // namespace

TEST(Archive, ValueEncodings)
{
    Archive out;
    const char* none = nullptr;
    out << true << char('A') << short(-2) << static_cast<unsigned short>(0xBEEF) << -1 << 0x01020304u << 1.0f
        << VX::Vec2i(3, -1) << VX::Vec3f(1.0f, 0.0f, -2.0f) << std::string("ab") << none << "";
    // Numbers are stored low byte first with no padding: 0xBEEF becomes EF BE. A string is a
    // four-byte length and its characters without a terminator. A null pointer and an empty
    // literal both become a zero length, so a loader cannot tell them apart.
    Bytes expected = Hex("01 41 FEFF EFBE FFFFFFFF 04030201 0000803F 03000000 FFFFFFFF"
                         " 0000803F 00000000 000000C0 02000000 6162 00000000 00000000");
    EXPECT_EQ(out.GetStoredBytes(), expected);
}

// Stored flags are the 0 and 1 of the bool writer; any other byte comes from
// a damaged file and reads by one rule for every owner: above 0 as a signed
// byte is true.
TEST(Archive, FlagByteIsTrueAboveZeroAndAMissingOneEndsTheLoad)
{
    const struct
    {
        const char* mName;
        uint8_t mByte;
        bool mFlag;
    } cases[] = {
        {"written false", 0x00, false}, {"written true", 0x01, true}, {"largest positive", 0x7F, true},
        {"smallest negative", 0x80, false}, {"all bits set", 0xFF, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mName);
        Archive in(&c.mByte, 1);
        EXPECT_EQ(in.ReadFlag(), c.mFlag);
        // The archive holds a single byte, so being at its end shows that a flag takes exactly
        // one.
        EXPECT_TRUE(in.IsAtEnd());
    }
    Archive out;
    out << true << false;
    Archive in(out.GetStoredBytes().data(), static_cast<int>(out.GetStoredBytes().size()));
    EXPECT_TRUE(in.ReadFlag());
    EXPECT_FALSE(in.ReadFlag());
    EXPECT_THROW(in.ReadFlag(), Archive::Error);
}

TEST(Archive, BlocksArePaddedOnStoreAndSkippedOnLoad)
{
    Archive out;
    {
        ArchiveBlock block(out, 10);
        // Five of the ten bytes are used, so SkipToEnd writes five zeros and the 9 below lands at
        // offset 10.
        out << 5 << 'x';
        EXPECT_FALSE(block.IsOverrun());
        block.SkipToEnd();
        EXPECT_FALSE(block.IsOverrun());
    }
    out << 9;
    {
        // Padding never cuts: a longer record shifts what follows, and says so.
        Archive longer;
        ArchiveBlock block(longer, 4);
        longer << 1;
        // Filling the block exactly is no overrun; the fifth byte is the first beyond it.
        EXPECT_FALSE(block.IsOverrun());
        longer << char(2);
        EXPECT_TRUE(block.IsOverrun());
        block.SkipToEnd();
        EXPECT_EQ(longer.GetStoredBytes().size(), 5u);
    }
    EXPECT_EQ(out.GetStoredBytes(), Hex("05000000 78 0000000000 09000000"));

    const Bytes& data = out.GetStoredBytes();
    Archive in(data.data(), static_cast<int>(data.size()));
    ArchiveBlock block(in, 10);
    EXPECT_EQ(in.ReadInt(), 5);
    // On load, the same call passes over the five padding bytes, which puts the next read on the
    // 9.
    block.SkipToEnd();
    EXPECT_EQ(in.ReadInt(), 9);
    ArchiveBlock pastEnd(in, 100);
    pastEnd.SkipToEnd(); // stops at the end of the data
    EXPECT_TRUE(in.IsAtEnd());
}

TEST(Archive, StoresToAndLoadsFromAFile)
{
    TestSupport::TempFolder folder("archive_file");
    Archive out("saved/state.dat", Archive::MODE_STORE);
    EXPECT_FALSE(out.IsOpen()); // the folder does not exist
    EXPECT_FALSE(out.Close());

    // Writing a file under saved brings the folder into being, so the path that failed above now
    // opens.
    TestSupport::WriteFile("saved/.keep", "");
    Archive good("saved/state.dat", Archive::MODE_STORE);
    ASSERT_TRUE(good.IsOpen());
    good << 77 << 2.5f << std::string("tail");
    EXPECT_TRUE(good.Close());

    Archive in("saved/state.dat", Archive::MODE_LOAD);
    ASSERT_TRUE(in.IsOpen());
    // Four bytes each for the int, the float, the string's length and the letters of "tail".
    EXPECT_EQ(in.GetBytesLeft(), 16);
    EXPECT_EQ(in.ReadInt(), 77);
    EXPECT_FLOAT_EQ(in.ReadFloat(), 2.5f);
    EXPECT_EQ(in.ReadString(), "tail");
    EXPECT_TRUE(in.IsAtEnd());
    in.Close();

    Archive missing("saved/none.dat", Archive::MODE_LOAD);
    EXPECT_FALSE(missing.IsOpen());
}

// A count read from a file is checked against what is left of it before
// anything is made of that size; a refusal is the archive's own error.
TEST(Archive, CountsLargerThanTheRestOfTheDataEndTheLoad)
{
    const struct
    {
        const char* mName;
        Bytes mData;
        int mElementBytes;
        bool mRefused;
    } cases[] = {
        {"string filling the rest", Hex("03000000 616263"), 1, false},
        {"string one byte past the end", Hex("04000000 616263"), 1, true},
        {"negative count", Hex("FFFFFFFF 00"), 1, true},
        {"largest count", Hex("FFFFFF7F 00"), 1, true},
        {"two four-byte elements in eight bytes", Hex("02000000 0100000002000000"), 4, false},
        {"three four-byte elements in eight bytes", Hex("03000000 0100000002000000"), 4, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mName);
        Archive in(c.mData.data(), static_cast<int>(c.mData.size()));
        testing::internal::CaptureStdout();
        bool refused = false;
        try
        {
            if (c.mElementBytes == 1)
                in.ReadString();
            else
                in.ReadCount(c.mElementBytes);
        }
        catch (const Archive::Error& error)
        {
            refused = true;
            EXPECT_NE(std::string(error.what()).find("gudaw"), std::string::npos) << error.what();
        }
        // Ends the capture on both paths, because googletest allows one stdout capture at a time
        // and the next case starts its own.
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(refused, c.mRefused);
    }
}

TEST(Archive, FailedWriteIsReportedAtClose)
{
    // On Linux this device opens for writing but refuses the data as if the disk were full. The
    // error may surface in Write or only when Close flushes, so the test asks for the result after
    // Close.
    Archive out("/dev/full", Archive::MODE_STORE);
    ASSERT_TRUE(out.IsOpen());
    std::vector<char> bytes(200 * 1024, 'z');
    out.Write(bytes.data(), static_cast<int>(bytes.size()));
    EXPECT_FALSE(out.Close());
    EXPECT_FALSE(out.IsGood());
}
