// The saved kinds' records run from their descriptions: a field added in a
// later version leaves the files before it readable, and every record of
// today fits the section it is written into.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/families/Family.h"
#include "game/saveload/SavedRecords.h"
#include "game/sim/Archive.h"

namespace
{
const uint32_t kNext = SaveVersion::kCurrent + 1;

// The vehicle's record as a later version might keep it: one more field,
// added in the version after today's.
struct RoutedVehicle : SavedRecords::Vehicle
{
    int32_t mLater = -1;
};

RecordLayout<RoutedVehicle> RoutedLayout()
{
    RecordLayout<RoutedVehicle> layout =
        RecordLayout<RoutedVehicle>::Extending(SavedRecords::VehicleLayout(), "vehicles");
    layout.Add("later field", &RoutedVehicle::mLater, kNext);
    return layout;
}

template <class V>
std::vector<uint8_t> Written(const RecordLayout<V>& layout, const V& values, uint32_t version)
{
    Archive archive;
    layout.Write(archive, values, version);
    return archive.GetStoredBytes();
}

SavedRecords::Vehicle AVehicle()
{
    SavedRecords::Vehicle vehicle;
    vehicle.mDamage = 12;
    vehicle.mDamageLimit = 80;
    vehicle.mOwner = 3;
    vehicle.mControlGroups = 0x24;
    return vehicle;
}
} // namespace

TEST(SavedRecordsTest, AFieldOfALaterVersionLeavesOlderFilesReadable)
{
    const RecordLayout<RoutedVehicle> routed = RoutedLayout();
    const std::vector<uint8_t> today = Written(SavedRecords::VehicleLayout(), AVehicle(), SaveVersion::kCurrent);
    // Damage, limit, owner and groups, the traffic route, then the motion.
    ASSERT_EQ(today.size(), 81u);

    // A file of today read by the later description: every value as written,
    // the new field at its default, and nothing read past the record.
    {
        Archive in(today.data(), static_cast<int>(today.size()));
        RoutedVehicle read;
        read.mLater = 7;
        ASSERT_TRUE(routed.Read(in, read, SaveVersion::kCurrent).IsWhole());
        EXPECT_EQ(read.mDamage, 12);
        EXPECT_EQ(read.mDamageLimit, 80);
        EXPECT_EQ(read.mOwner, 3);
        EXPECT_EQ(read.mControlGroups, 0x24);
        EXPECT_EQ(read.mLater, 7) << "today's files hold no such field";
        EXPECT_EQ(in.GetBytesLeft(), 0);
    }

    // The later description writes today's version byte for byte as today's.
    RoutedVehicle values;
    static_cast<SavedRecords::Vehicle&>(values) = AVehicle();
    values.mLater = 41;
    EXPECT_EQ(Written(routed, values, SaveVersion::kCurrent), today);

    // A file of the later version holds the new field after today's fields and
    // reads back whole.
    const std::vector<uint8_t> later = Written(routed, values, kNext);
    ASSERT_EQ(later.size(), today.size() + 4);
    EXPECT_TRUE(std::equal(today.begin(), today.end(), later.begin()));
    Archive in(later.data(), static_cast<int>(later.size()));
    RoutedVehicle read;
    ASSERT_TRUE(routed.Read(in, read, kNext).IsWhole());
    EXPECT_EQ(read.mLater, 41);
    EXPECT_EQ(read.mControlGroups, 0x24);
    EXPECT_EQ(in.GetBytesLeft(), 0);
}

// A record the data ends inside stops at the field it needed; a field that
// rode in the padding of older sections keeps its default where a long text
// left it no room; a text that would take the fields' room after it is refused.
TEST(SavedRecordsTest, ReadsStopAtTheFieldTheDataCannotHold)
{
    const std::vector<uint8_t> today = Written(SavedRecords::VehicleLayout(), AVehicle(), SaveVersion::kCurrent);
    Archive cut(today.data(), 10);
    SavedRecords::Vehicle read;
    const RecordLayout<SavedRecords::Vehicle>::ReadResult result = SavedRecords::VehicleLayout().Read(cut, read);
    EXPECT_EQ(result.kind, RecordLayout<SavedRecords::Vehicle>::ReadResult::SHORT);
    EXPECT_EQ(result.field, "owner");
    EXPECT_EQ(read.mOwner, -1) << "the field the data ends inside keeps its default";

    struct Case
    {
        const char* name;
        int nameLength;
        bool whole;
        bool kills;
    };
    const int section = SavedRecords::kFamilySection;
    for (const Case& c : {Case{"the longest name the game writes", Family::kMaxSavedNameLength, true, true},
                          Case{"a name that fills the kills' room", 72, true, false},
                          Case{"a name that takes the standing's room", 73, false, false}})
    {
        SCOPED_TRACE(c.name);
        SavedRecords::Family family;
        family.mHasCapo = true;
        family.mCapoName = std::string(size_t(c.nameLength), 'v');
        family.mRespect = 250;
        family.mKills = 9;
        std::vector<uint8_t> bytes = Written(SavedRecords::FamilyLayout(), family, SaveVersion::kCurrent);
        bytes.resize(size_t(section), 0);
        Archive in(bytes.data(), section);
        SavedRecords::Family back;
        back.mHasCapo = true;
        const auto read = SavedRecords::FamilyLayout().Read(in, back, SaveVersion::kCurrent, section);
        EXPECT_EQ(read.IsWhole(), c.whole) << read.field;
        if (!c.whole)
            continue;
        EXPECT_EQ(back.mCapoName, family.mCapoName);
        EXPECT_EQ(back.mRespect, 250);
        EXPECT_EQ(back.mKills, c.kills ? 9 : 0);
    }
}

// Each kind's longest record of today (a unit's longest are the infiltrator's
// and the wife's rows, a family's its boss's name at the length the game cuts
// it to) fits its section: a field added past it would push the next record
// out of place.
TEST(SavedRecordsTest, EveryKindsRecordFitsItsSection)
{
    const std::vector<SavedRecords::Kind> kinds = SavedRecords::Kinds();
    ASSERT_EQ(kinds.size(), 5u);
    for (const SavedRecords::Kind& kind : kinds)
    {
        SCOPED_TRACE(kind.name);
        EXPECT_FALSE(kind.fields.empty());
        EXPECT_LE(SavedRecords::LargestRecord(kind.fields, SaveVersion::kCurrent, Family::kMaxSavedNameLength),
                  kind.section);
        for (const SavedFieldInfo& field : kind.fields)
            EXPECT_LT(field.added, field.removed) << field.name;
    }
}
