/*
 * Draws one job from a weighted ini table each time the interval has passed and, if the family can
 * pay for it, sends it off as one order. Init chooses and loads the table and sets the first due
 * time; LoadTable turns the weights into cumulative shares, which Pick searches with a single
 * random number. Update needs Init before it, since it reads mOwner unchecked once jobs are
 * loaded.
 */
#include "game/players/AIJobSimulator.h"

#include <algorithm>

#include "engine/core/IniFile.h"
#include "game/sim/ComputerPlayerRandom.h"
#include "game/sim/FamilyMessageSender.h"
#include "game/sim/GameTime.h"
#include "game/core/MapIniFile.h"
#include "game/core/ResourceManager.h"
#include "game/sim/TypeNames.h"
#include "game/families/Family.h"
#include "game/players/AIPlayer.h"
#include "game/units/Mafioso.h"

namespace
{
const char* const kDefaultTable = "data/text/icmsimulator/multiplayer.ini";
} // namespace

void AIJobSimulator::Init(AIPlayer& owner)
{
    mOwner = &owner;
    // The family index staggers the first draws: index 3 waits until the clock has passed 3 * 100
    // + 50000 = 50300.
    mNextTime = owner.GetFamilyIndex() * 100 + kInterval;
    LoadTable(ChooseTablePath(owner.GetFamilyIndex()));
}

std::string AIJobSimulator::ChooseTablePath(int slot)
{
    if (gMapIniFile == nullptr)
        return kDefaultTable;
    const std::string own =
        gMapIniFile->GetValue("AIPlayers", "Player" + std::to_string(slot) + "_ICMSimulatorSettings", "");
    // An empty value counts as no entry, so the search goes on to the shared key.
    if (!own.empty())
        return own;
    return gMapIniFile->GetValue("AIPlayers", "ICMSimulatorSettings", kDefaultTable);
}

void AIJobSimulator::LoadTable(const std::string& fileName)
{
    // Cleared before the file is opened, so after a failed open there are no jobs and Update
    // returns at once.
    mJobs.clear();
    VX::IniFile* file = VX::IniFile::Open(fileName);
    if (file == nullptr)
        return;
    std::vector<std::string> sections;
    file->SetupSectionIteration();
    for (std::string section = file->NextSection(); !section.empty(); section = file->NextSection())
        sections.push_back(section);
    for (const std::string& section : sections)
    {
        SimulatedJob job;
        const std::string type = file->GetValue(section, "Type", "");
        job.mCharacterType = type.empty() ? -1 : static_cast<int>(GetCharacterType(type));
        job.mChance = file->GetFloatValue(section, "Chance", 0.0f);
        job.mResourceCost = file->GetIntValue(section, "ResourceCost", 10);
        const std::string resource = file->GetValue(section, "ResourceType", "");
        job.mResourceType = SameWordIgnoringCase(resource, "ANY") ? -1 : GetResourceType(resource);
        job.mMoneyGained = file->GetIntValue(section, "MoneyGained", 0);
        // A weight that is no number is no weight either.
        if (job.mChance > 0.0f && job.mChance < 1e30f)
            mJobs.push_back(job);
    }
    VX::IniFile::Close(file);
    // Equal weights keep their file order.
    std::stable_sort(mJobs.begin(), mJobs.end(),
                     [](const SimulatedJob& a, const SimulatedJob& b) { return a.mChance < b.mChance; });
    float total = 0.0f;
    for (const SimulatedJob& job : mJobs)
        total += job.mChance;
    // Weights 1, 1 and 2 make a total of 4 and become 0.25, 0.5 and 1.0; a draw of 0.3 then picks
    // the second job.
    float sum = 0.0f;
    for (SimulatedJob& job : mJobs)
    {
        sum += job.mChance;
        job.mChance = sum / total;
    }
    // Rounding must not leave the heaviest job short of a draw near 1.
    if (!mJobs.empty())
        mJobs.back().mChance = 1.0f;
}

const SimulatedJob* AIJobSimulator::Pick(float r) const
{
    for (const SimulatedJob& job : mJobs)
    {
        if (!(job.mChance < r))
            return &job;
    }
    return mJobs.empty() ? nullptr : &mJobs.back();
}

int AIJobSimulator::PaidResource(const SimulatedJob& job) const
{
    if (job.mResourceType != -1)
        return job.mResourceType;
    const Family* family = mOwner->GetFamily();
    // A job with no cost, or an owner without a family, skips the search and is booked as liquor.
    if (job.mResourceCost > 0 && family != nullptr)
    {
        for (int id = 1; id <= 9; ++id)
        {
            if (family->mResources.Has(id, job.mResourceCost))
                return id;
        }
    }
    return LIQUOR;
}

void AIJobSimulator::Update()
{
    const int now = gGameTime.GetTime();
    if (mJobs.empty() || !(now > mNextTime))
        return;
    // The timer restarts before the checks below, so a job the family cannot take is dropped and
    // the next draw waits a full interval.
    mNextTime = now + kInterval;
    // The computer players think on the host only; what they decide reaches
    // every machine as orders, so they draw from their own generator, which
    // the game's seed starts, and not from the synchronised ones.
    const SimulatedJob& job = *Pick(gRandomAI.NextFloat());
    const Family* family = mOwner->GetFamily();
    if (family == nullptr)
        return;
    const int resource = PaidResource(job);
    // Asked again here because PaidResource falls back to liquor even when the family has too
    // little of it.
    if (!family->mResources.Has(resource, job.mResourceCost))
        return;
    if (job.mCharacterType != -1)
    {
        if (!family->CanAddSuperUnit())
            return;
        // Thieves and bombers share one limit: one of each already blocks both kinds. Ids without
        // a character do not count.
        if (job.mCharacterType == THIEF || job.mCharacterType == BOMBER)
        {
            int specialists = 0;
            for (int id : family->GetSuperUnitIds())
            {
                const Character* unit = Character::FromID(id);
                if (unit != nullptr && (unit->GetType() == THIEF || unit->GetType() == BOMBER))
                    ++specialists;
            }
            if (specialists >= 2)
                return;
        }
    }
    mOwner->GetFamilySender().SendAIOrder(resource, job.mResourceCost, job.mCharacterType, job.mMoneyGained, 0, 0,
                                          0.0f);
}
