#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Vec2i.h"
#include "engine/render/Vec3f.h"
#include "game/sim/Archive.h"
#include "game/sim/ArchiveBlock.h"
#include "game/sim/Command.h"
#include "game/sim/Serializable.h"
#include "game/sim/TimeStepCommandSet.h"
#include "tests/support/TempFolder.h"

// An owned child and a non-owning reference: enough to build shared,
// self-referring and nested records.
class ArchiveTestNode : public Serializable
{
    TW_DECLARE_SERIAL(ArchiveTestNode)

public:
    ~ArchiveTestNode() override { delete mChild; }
    void Serialize(Archive& archive) override
    {
        archive << mValue;
        archive.WriteObject(mChild);
        archive.WriteObject(mRef);
    }
    void DeSerialize(Archive& archive) override
    {
        mValue = archive.ReadInt();
        mChild = archive.ReadObjectAs<ArchiveTestNode>(&classArchiveTestNode);
        mRef = archive.ReadObject(&classArchiveTestNode);
    }

    int mValue = 0;
    ArchiveTestNode* mChild = nullptr;
    Serializable* mRef = nullptr;
};

class ArchiveTestLeaf : public Serializable
{
    TW_DECLARE_SERIAL(ArchiveTestLeaf)

public:
    void Serialize(Archive& archive) override { archive << mValue; }
    void DeSerialize(Archive& archive) override { mValue = archive.ReadInt(); }
    int mValue = 0;
};

TW_IMPLEMENT_SERIAL(ArchiveTestNode, Serializable, 1)
TW_IMPLEMENT_SERIAL(ArchiveTestLeaf, Serializable, 3)

namespace
{
typedef std::vector<uint8_t> Bytes;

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

Bytes Ascii(const char* text)
{
    return Bytes(text, text + std::strlen(text));
}

Bytes Cat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

const Bytes kNodeRecord = Cat({Hex("FFFF 0F00 0100"), Ascii("ArchiveTestNode")});
} // namespace

TEST(Archive, WritesClassRecordsTagsAndBackReferencesByteForByte)
{
    ArchiveTestNode* a = new ArchiveTestNode;
    a->mValue = 7;
    a->mChild = new ArchiveTestNode;
    a->mChild->mValue = 8;
    a->mChild->mRef = a; // refers back to its parent, still being written

    Archive out;
    out.WriteObject(a);
    out.WriteObject(a);       // second time: its index only
    out.WriteObject(nullptr); // null
    // class 1, a = 2, child = 3
    Bytes expected = Cat({kNodeRecord, Hex("07000000"), Hex("0180"), Hex("08000000 0000 0200"), Hex("0000"),
                          Hex("0200"), Hex("0000")});
    EXPECT_EQ(out.GetStoredBytes(), expected);

    Archive in(out.GetStoredBytes().data(), static_cast<int>(out.GetStoredBytes().size()));
    ArchiveTestNode* node = in.ReadObjectAs<ArchiveTestNode>(&ArchiveTestNode::classArchiveTestNode);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->mValue, 7);
    ASSERT_NE(node->mChild, nullptr);
    EXPECT_EQ(node->mChild->mValue, 8);
    EXPECT_EQ(node->mChild->mRef, node);
    EXPECT_EQ(in.ReadObject(nullptr), node);
    EXPECT_EQ(in.ReadObject(nullptr), nullptr);
    EXPECT_TRUE(in.IsAtEnd());
    delete node;
    delete a;
}

TEST(Archive, SecondObjectOfAClassCarriesTheShortClassTag)
{
    ArchiveTestLeaf x, y;
    x.mValue = 1;
    y.mValue = 2;
    Archive out;
    out << &x << &y;
    Bytes expected = Cat({Hex("FFFF 0F00 0300"), Ascii("ArchiveTestLeaf"), Hex("01000000"), Hex("0180 02000000")});
    EXPECT_EQ(out.GetStoredBytes(), expected);
}

TEST(Archive, SkipRecordsBeforeATagArePassedOver)
{
    Bytes data = Cat({Hex("FEFF 03000000 AABBCC FEFF 00000000"), Hex("FFFF 0F00 0300"), Ascii("ArchiveTestLeaf"),
                      Hex("2A000000"), Hex("FEFF 01000000 99 0200")});
    Archive in(data.data(), static_cast<int>(data.size()));
    ArchiveTestLeaf* first = in.ReadObjectAs<ArchiveTestLeaf>(nullptr);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->mValue, 42);
    EXPECT_EQ(in.ReadObject(nullptr), first);
    delete first;
}

// Class 1 is the leaf, objects fill 2..32765, so the node class takes 32766,
// whose short tag would read as a skip record.
TEST(Archive, LongTagsFromIndex32767AndForClass32766RoundTrip)
{
    const int kLeaves = 32764;
    std::vector<ArchiveTestLeaf> leaves(kLeaves);
    ArchiveTestNode n1, n2;
    Archive out;
    for (int i = 0; i < kLeaves; ++i)
    {
        leaves[i].mValue = i;
        out << &leaves[i];
    }
    out << &n1; // class record -> 32766, n1 -> 32767
    size_t tagAt = out.GetStoredBytes().size();
    out << &n2; // class 32766 again
    EXPECT_EQ(Bytes(out.GetStoredBytes().begin() + tagAt, out.GetStoredBytes().begin() + tagAt + 6),
              Hex("FF7F FE7F0080"));
    tagAt = out.GetStoredBytes().size();
    out << &n1 << &leaves[5];
    EXPECT_EQ(Bytes(out.GetStoredBytes().begin() + tagAt, out.GetStoredBytes().end()), Hex("FF7F FF7F0000 0700"));

    const Bytes& data = out.GetStoredBytes();
    Archive in(data.data(), static_cast<int>(data.size()));
    std::vector<Serializable*> read;
    for (int i = 0; i < kLeaves + 2; ++i)
        read.push_back(in.ReadObjectAs<Serializable>(nullptr));
    EXPECT_EQ(static_cast<ArchiveTestLeaf*>(read[kLeaves - 1])->mValue, kLeaves - 1);
    EXPECT_NE(dynamic_cast<ArchiveTestNode*>(read[kLeaves + 1]), nullptr);
    EXPECT_EQ(in.ReadObject(nullptr), read[kLeaves]);
    EXPECT_EQ(in.ReadObject(nullptr), read[5]);
    for (Serializable* s : read)
        delete s;
}

TEST(Archive, ValueEncodings)
{
    Archive out;
    const char* none = nullptr;
    out << true << char('A') << short(-2) << static_cast<unsigned short>(0xBEEF) << -1 << 0x01020304u << 1.0f
        << VX::Vec2i(3, -1) << VX::Vec3f(1.0f, 0.0f, -2.0f) << std::string("ab") << none << "";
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
    block.SkipToEnd();
    EXPECT_EQ(in.ReadInt(), 9);
    ArchiveBlock pastEnd(in, 100);
    pastEnd.SkipToEnd(); // stops at the end of the data
    EXPECT_TRUE(in.IsAtEnd());
}

TEST(Archive, StoresToAndLoadsFromAFile)
{
    TestSupport::TempFolder folder("archive_file");
    ArchiveTestLeaf leaf;
    leaf.mValue = 77;
    Archive out("saved/state.dat", Archive::MODE_STORE);
    EXPECT_FALSE(out.IsOpen()); // the folder does not exist
    EXPECT_FALSE(out.Close());

    TestSupport::WriteFile("saved/.keep", "");
    Archive good("saved/state.dat", Archive::MODE_STORE);
    ASSERT_TRUE(good.IsOpen());
    good << &leaf << std::string("tail");
    EXPECT_TRUE(good.Close());

    Archive in("saved/state.dat", Archive::MODE_LOAD);
    ASSERT_TRUE(in.IsOpen());
    ArchiveTestLeaf* read = in.ReadObjectAs<ArchiveTestLeaf>(nullptr);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->mValue, 77);
    EXPECT_EQ(in.ReadString(), "tail");
    EXPECT_TRUE(in.IsAtEnd());
    in.Close();
    delete read;

    Archive missing("saved/none.dat", Archive::MODE_LOAD);
    EXPECT_FALSE(missing.IsOpen());
}

TEST(Archive, FailedWriteIsReportedAtClose)
{
    Archive out("/dev/full", Archive::MODE_STORE);
    ASSERT_TRUE(out.IsOpen());
    std::vector<char> bytes(200 * 1024, 'z');
    out.Write(bytes.data(), static_cast<int>(bytes.size()));
    EXPECT_FALSE(out.Close());
    EXPECT_FALSE(out.IsGood());
}

namespace
{
struct MalformedCase
{
    const char* mName;
    Bytes mData;
};

// Builds a node whose child is given as raw record bytes.
Bytes NodeWithChild(const Bytes& child)
{
    return Cat({kNodeRecord, Hex("01000000"), child});
}

Bytes NestedNodes(int depth)
{
    Bytes data = kNodeRecord;
    for (int i = 0; i < depth; ++i)
    {
        data.insert(data.end(), {0, 0, 0, 0});
        if (i + 1 < depth)
            data.insert(data.end(), {0x01, 0x80});
    }
    return data;
}
} // namespace

// Every case must end the load with the "gudaw" error and free whatever the
// archive created for it (LeakSanitizer checks the second half).
TEST(Archive, RefusesMalformedRecordsWithoutLeaks)
{
    const MalformedCase cases[] = {
        {"unregistered class", Cat({Hex("FFFF 0700 0100"), Ascii("Nowhere")})},
        {"class without creation", Cat({Hex("FFFF 0C00 0100"), Ascii("Serializable")})},
        {"name longer than the data", Hex("FFFF 2000 0100 4142")},
        {"class tag never handed out", Hex("0580")},
        {"class tag naming an object", Cat({kNodeRecord, Hex("01000000 0000 0000"), Hex("0280")})},
        {"object reference naming a class", Cat({kNodeRecord, Hex("02000000 0000 0100")})},
        {"skip record past the end", Hex("FEFF 00100000 0000")},
        {"long class tag never handed out", Hex("FF7F 09000080")},
        {"child of an unregistered class", NodeWithChild(Cat({Hex("FFFF 0300 0100"), Ascii("Bad")}))},
        {"child of another C++ type", NodeWithChild(Cat({Hex("FFFF 0F00 0100"), Ascii("ArchiveTestLeaf"),
                                                         Hex("01000000")}))},
        {"grandchild fails", NodeWithChild(Cat({Hex("0180 02000000"), Hex("0580")}))},
        {"command count past the end", Cat({Hex("FFFF 0700 0100"), Ascii("Command"), Hex("FFFFFF7F 00")})},
        {"negative command count", Cat({Hex("FFFF 0700 0100"), Ascii("Command"), Hex("FEFFFFFF")})},
        {"command read position outside", Cat({Hex("FFFF 0700 0100"), Ascii("Command"), Hex("01000000 AA 02000000")})},
        {"nested beyond any real save", NestedNodes(5000)},
        {"command set ending before its arrival flag",
         Cat({Hex("FFFF 1200 0100"), Ascii("TimeStepCommandSet"), Hex("05000000")})},
    };
    for (const MalformedCase& c : cases)
    {
        SCOPED_TRACE(c.mName);
        Archive in(c.mData.data(), static_cast<int>(c.mData.size()));
        Serializable* object = nullptr;
        try
        {
            // Refusal must come at the first record or the second.
            object = in.ReadObjectAs<Serializable>(nullptr);
            delete in.ReadObjectAs<Serializable>(nullptr);
            ADD_FAILURE() << "accepted";
        }
        catch (const Archive::Error& error)
        {
            EXPECT_NE(std::string(error.what()).find("gudaw"), std::string::npos);
        }
        delete object;
        // Once refused, the archive stays refused.
        EXPECT_THROW(in.ReadObject(nullptr), Archive::Error);
    }
}

TEST(Archive, TypedReadRefusesAReferenceToAnotherType)
{
    ArchiveTestLeaf leaf;
    Archive out;
    out << &leaf << &leaf;
    const Bytes& data = out.GetStoredBytes();
    Archive in(data.data(), static_cast<int>(data.size()));
    ArchiveTestLeaf* first = in.ReadObjectAs<ArchiveTestLeaf>(nullptr);
    Command* command = nullptr;
    EXPECT_THROW(in >> command, Archive::Error);
    EXPECT_EQ(command, nullptr);
    delete first; // the referenced object stays its owner's
}

TEST(Archive, ReferenceToAnIndexNeverHandedOutReadsAsNull)
{
    Bytes data = Hex("0900");
    Archive in(data.data(), static_cast<int>(data.size()));
    EXPECT_EQ(in.ReadObject(nullptr), nullptr);
}

namespace
{
struct OwnershipCase
{
    const char* mName;
    // Builds the objects, writes them and unlinks what the writer shared.
    std::function<Bytes()> mWrite;
    int mTopLevelRecords;
};
} // namespace

// An owned child named by a second owner, or by its own node, would be freed
// twice (or forever recursively): the owning read refuses it as a corrupt record
// and every node read is freed once by its one owner.
TEST(Archive, OwningReadRefusesAnObjectThatAlreadyHasAnOwner)
{
    const OwnershipCase cases[] = {
        {"child shared by two nodes", [] {
             ArchiveTestNode first, second, child;
             first.mChild = &child;
             second.mChild = &child;
             Archive out;
             out << &first << &second;
             first.mChild = second.mChild = nullptr;
             return out.GetStoredBytes();
         }, 2},
        {"node owning itself", [] {
             ArchiveTestNode node;
             node.mChild = &node;
             Archive out;
             out << &node;
             node.mChild = nullptr;
             return out.GetStoredBytes();
         }, 1},
        {"child owning its parent", [] {
             ArchiveTestNode parent, child;
             parent.mChild = &child;
             child.mChild = &parent;
             Archive out;
             out << &parent;
             parent.mChild = child.mChild = nullptr;
             return out.GetStoredBytes();
         }, 1},
        {"top-level node read again by its reader", [] {
             ArchiveTestNode node;
             Archive out;
             out << &node << &node;
             return out.GetStoredBytes();
         }, 2},
    };
    for (const OwnershipCase& c : cases)
    {
        SCOPED_TRACE(c.mName);
        Bytes data = c.mWrite();
        Archive in(data.data(), static_cast<int>(data.size()));
        std::vector<std::unique_ptr<ArchiveTestNode>> owned;
        testing::internal::CaptureStdout();
        try
        {
            for (int i = 0; i < c.mTopLevelRecords; ++i)
                owned.emplace_back(in.ReadObjectAs<ArchiveTestNode>(&ArchiveTestNode::classArchiveTestNode));
            ADD_FAILURE() << "accepted";
        }
        catch (const Archive::Error& error)
        {
            EXPECT_NE(std::string(error.what()).find("gudaw"), std::string::npos);
        }
        EXPECT_EQ(testing::internal::GetCapturedStdout().rfind("Archive::ReadObjectAs(): ", 0), 0u);
    }
}

// Non-owning references may name any object an owner has read, before or
// after, and a node's own record may refer back to it.
TEST(Archive, ReferencesToOwnedObjectsStillResolve)
{
    ArchiveTestNode a, b;
    a.mRef = &a;
    a.mChild = new ArchiveTestNode;
    a.mChild->mRef = &a;
    b.mRef = a.mChild;
    Archive out;
    out << &a << &b;
    const Bytes& data = out.GetStoredBytes();
    Archive in(data.data(), static_cast<int>(data.size()));
    std::unique_ptr<ArchiveTestNode> readA(in.ReadObjectAs<ArchiveTestNode>(&ArchiveTestNode::classArchiveTestNode));
    std::unique_ptr<ArchiveTestNode> readB(in.ReadObjectAs<ArchiveTestNode>(&ArchiveTestNode::classArchiveTestNode));
    ASSERT_NE(readA, nullptr);
    ASSERT_NE(readB, nullptr);
    EXPECT_EQ(readA->mRef, readA.get());
    ASSERT_NE(readA->mChild, nullptr);
    EXPECT_EQ(readA->mChild->mRef, readA.get());
    EXPECT_EQ(readB->mRef, readA->mChild);
}

// A reference is not an owner: an object whose first record comes through a
// reference would belong to nobody, so the load ends there, with nothing leaked.
TEST(Archive, ReferenceToAnObjectNoOwnerHasReadIsRefused)
{
    ArchiveTestNode node, stray;
    node.mRef = &stray;
    Archive out;
    out << &node;
    const Bytes& data = out.GetStoredBytes();
    Archive in(data.data(), static_cast<int>(data.size()));
    EXPECT_THROW(in.ReadObjectAs<ArchiveTestNode>(&ArchiveTestNode::classArchiveTestNode), Archive::Error);
    Archive top(data.data(), static_cast<int>(data.size()));
    EXPECT_THROW(top.ReadObject(nullptr), Archive::Error);
}
