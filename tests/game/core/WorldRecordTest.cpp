// The digests every machine notes at each step and those of the world taken
// field by field every few steps are one and the same sum, whichever way
// each is made: a field that differs changes both, in the characters'
// section alone. A dump lists the characters by id whatever order they
// step in, and says that order.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "game/characters/Character.h"
#include "game/characters/CharacterSpeech.h"
#include "game/play/WorldRecord.h"
#include "game/sim/GameTime.h"
#include "game/sim/World.h"
#include "game/sim/WorldSections.h"
#include "tests/game/core/WorldTestSupport.h"
#include "tests/support/TempFolder.h"

using WorldTestSupport::Insert;
using WorldTestSupport::PlainMap;

namespace
{
// A character whose compared fields a test sets, and which does nothing.
class Probe : public Character
{
public:
    explicit Probe(ECharacterType type)
    {
        Type = type;
        InitType();
    }
    void Update() override {}
    void SetType(ECharacterType type) { Type = type; }
    void SetSpeechDigest(uint32_t digest) { mSpeechDigest = digest; }
    void SetWeaponIndex(int index) { mCurrentWeaponIndex = index; }
    // The compared fields, to put back as they were.
    struct Saved
    {
        ECharacterType type;
        VX::Vec2f pos;
        float angle;
        int damage;
        float stamina;
        int orderFamily;
        int status;
        int weapon;
        VX::Vec2f push;
        int pushStart;
        uint32_t speech;
    };
    Saved Save() const
    {
        return Saved{Type,     mPos,         mAngle,  mDamage,        mStamina,       mOrderFamily,
                     mStatus, mCurrentWeaponIndex, mPushVelocity, mPushStartTime, mSpeechDigest};
    }
    void Restore(const Saved& saved)
    {
        Type = saved.type;
        mPos = saved.pos;
        mAngle = saved.angle;
        mDamage = saved.damage;
        mStamina = saved.stamina;
        mOrderFamily = saved.orderFamily;
        mStatus = saved.status;
        mCurrentWeaponIndex = saved.weapon;
        mPushVelocity = saved.push;
        mPushStartTime = saved.pushStart;
        mSpeechDigest = saved.speech;
    }
};

struct Taken
{
    WorldSections taken;
    WorldSections noted;
    std::string dump;
};

class WorldRecordTest : public WorldTestSupport::WorldFixture
{
protected:
    void SetUp() override
    {
        WorldFixture::SetUp();
        UseMap(PlainMap());
        AddSetup("P0", -1, 0);
        mWorld->Init(true, false);
        WorldRecord::Get().Clear();
        // Five characters, their fields apart from one another's.
        const ECharacterType types[] = {GUNMAN, STREETCOP, GUNMAN, STREETCOP, GUNMAN};
        for (int i = 0; i < 5; ++i)
        {
            Probe* probe = new Probe(types[i]);
            const int id = Insert(probe);
            probe->AttachSpeech(new CharacterSpeech(id));
            probe->SetPos(100.0f + 7.5f * i, 80.0f - 3.25f * i);
            probe->SetAngle(0.5f + 0.25f * i);
            probe->SetDamage(3 * i);
            probe->SetStamina(1.0f - 0.125f * i);
            probe->SetOrderFamily(i % 3);
            probe->SetStatus(i);
            probe->mPushVelocity = VX::Vec2f(0.5f * i, -0.25f * i);
            probe->mPushStartTime = 40 * i;
            probe->SetSpeechDigest(0x1234567u * static_cast<uint32_t>(i + 1));
            mProbes.push_back(probe);
        }
    }

    void TearDown() override
    {
        WorldRecord::Get().Clear();
        WorldFixture::TearDown();
    }

    // The world taken and noted at the step, and its dump.
    Taken Take(const std::string& file)
    {
        Taken result;
        WorldRecord& record = WorldRecord::Get();
        record.Take();
        result.taken = record.GetSections();
        record.Note();
        EXPECT_TRUE(record.GetNoted(gGameTime.GetStep(), result.noted));
        EXPECT_TRUE(record.WriteDump(gGameTime.GetStep(), file, "this machine"));
        result.dump = TestSupport::ReadFile(file);
        return result;
    }

    // The characters' lines of a dump: "id field value", in its order.
    static std::vector<std::string> CharacterLines(const std::string& dump)
    {
        std::vector<std::string> lines;
        std::istringstream in(dump);
        std::string line;
        while (std::getline(in, line))
        {
            if (line.rfind("characters\t", 0) != 0)
                continue;
            lines.push_back(line.substr(std::string("characters\t").size()));
        }
        return lines;
    }

    std::vector<Probe*> mProbes;
};
} // namespace

TEST_F(WorldRecordTest, TheNotedDigestsAreTheTakenOnesAndAFieldThatDiffersChangesTheCharactersAlone)
{
    const Taken before = Take("before.txt");
    EXPECT_EQ(before.noted, before.taken) << before.noted.Differences(before.taken);

    struct Case
    {
        const char* field;
        std::function<void(Probe&)> change;
    } cases[] = {
        {"x", [](Probe& p) { p.SetPos(p.GetPos().x + 0.001f, p.GetPos().y); }},
        {"y", [](Probe& p) { p.SetPos(p.GetPos().x, p.GetPos().y - 0.001f); }},
        {"angle", [](Probe& p) { p.SetAngle(p.GetAngle() + 0.001f); }},
        {"damage", [](Probe& p) { p.SetDamage(p.GetDamage() + 1); }},
        {"stamina", [](Probe& p) { p.SetStamina(p.GetStamina() - 0.001f); }},
        {"order family", [](Probe& p) { p.SetOrderFamily(p.GetOrderFamily() + 1); }},
        {"status", [](Probe& p) { p.SetStatus(p.GetStatus() + 1); }},
        {"weapon", [](Probe& p) { p.SetWeaponIndex(p.GetCurrentWeaponIndex() + 1); }},
        {"type", [](Probe& p) { p.SetType(p.GetType() == GUNMAN ? STREETCOP : GUNMAN); }},
        {"push x", [](Probe& p) { p.mPushVelocity.x += 0.001f; }},
        {"push y", [](Probe& p) { p.mPushVelocity.y += 0.001f; }},
        {"push start", [](Probe& p) { ++p.mPushStartTime; }},
        {"speech digest", [](Probe& p) { p.SetSpeechDigest(p.GetSpeechDigest() ^ 0x80000000u); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.field);
        // A character in the middle of the table.
        Probe& probe = *mProbes[2];
        const Probe::Saved saved = probe.Save();
        c.change(probe);
        const Taken after = Take("after.txt");
        probe.Restore(saved);
        EXPECT_EQ(after.noted, after.taken) << after.noted.Differences(after.taken);
        EXPECT_EQ(after.noted.Differences(before.noted), "characters");
        EXPECT_EQ(after.taken.Differences(before.taken), "characters");
        // The dump differs in that field of that character alone.
        const std::vector<std::string> was = CharacterLines(before.dump);
        const std::vector<std::string> now = CharacterLines(after.dump);
        ASSERT_EQ(was.size(), now.size());
        std::vector<std::string> differing;
        for (size_t i = 0; i < was.size(); ++i)
        {
            if (was[i] != now[i])
                differing.push_back(now[i]);
        }
        ASSERT_EQ(differing.size(), 1u);
        EXPECT_EQ(differing[0].rfind(std::to_string(probe.GetID()) + "\t" + c.field + "\t", 0), 0u) << differing[0];
    }
    EXPECT_EQ(Take("back.txt").noted, before.noted);
}

// The characters step in the order they came into play, which need not be
// their ids': the dump lists them by id all the same, and says what order
// they stepped in.
TEST_F(WorldRecordTest, TheDumpListsTheCharactersByIdAndSaysTheOrderTheyStepIn)
{
    const Taken inOrder = Take("order.txt");
    gActiveCharacterIDs.reverse();
    const Taken reversed = Take("reversed.txt");
    for (const Taken* taken : {&inOrder, &reversed})
    {
        std::vector<int> ids;
        for (const std::string& line : CharacterLines(taken->dump))
        {
            if (line.rfind("world\t", 0) == 0)
            {
                EXPECT_TRUE(ids.empty()) << "the characters' world after a character: " << line;
                continue;
            }
            const int id = std::atoi(line.c_str());
            if (ids.empty() || ids.back() != id)
                ids.push_back(id);
        }
        // The game's own people and the probes.
        ASSERT_GE(ids.size(), mProbes.size());
        for (size_t i = 1; i < ids.size(); ++i)
            EXPECT_LT(ids[i - 1], ids[i]);
    }
    // Apart from the order the two dumps hold the same lines.
    const std::vector<std::string> a = CharacterLines(inOrder.dump);
    const std::vector<std::string> b = CharacterLines(reversed.dump);
    ASSERT_EQ(a.size(), b.size());
    size_t differing = 0;
    for (size_t i = 0; i < a.size(); ++i)
        differing += a[i] != b[i] ? 1 : 0;
    EXPECT_EQ(differing, 1u);
    for (size_t i = 0; i < a.size(); ++i)
    {
        if (a[i] != b[i])
        {
            EXPECT_EQ(b[i].rfind("world\tactivation order\t", 0), 0u) << b[i];
        }
    }
}
