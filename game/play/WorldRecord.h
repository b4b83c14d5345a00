#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/sim/WorldSections.h"

// What the world held at the last steps, field by field, as every machine
// compares it: each step's section digests go to the host beside the step's
// contribution, and when the host finds a machine whose digests differ,
// every machine writes the step's fields out as text for a person to
// compare (tools/desynccompare). Taken every kInterval steps, at the point
// where the step's contribution has gone, on every machine alike.
class WorldRecord
{
public:
    // The steps taken (WorldSections::kInterval).
    static constexpr int kInterval = WorldSections::kInterval;
    static bool IsTakenStep(int step) { return WorldSections::IsTakenStep(step); }
    // How many taken steps a dump can reach back: more than a notice from
    // the host takes to arrive while the machines wait for one another.
    static const int kKeptSteps = 8;

    enum FieldKind : uint8_t
    {
        KIND_INT,
        KIND_FLOAT,
        KIND_BOOL,
        // Opens a section; its value is the section.
        KIND_SECTION,
        // Opens an object of the section; its value is the object's id (-1 for
        // what belongs to the section as a whole).
        KIND_OBJECT,
    };
    // The name of a field, made once as a static object: a step records the
    // name's number, not its text.
    struct FieldName
    {
        FieldName(const char* text, FieldKind kind);
        const char* mText;
        FieldKind mKind;
        uint16_t mIndex;
        // The odd multiplier of the field's values in the digests.
        uint32_t mKey;
    };

    // Takes the world as it stands (its clock at the step) and keeps it.
    void Take();
    // Every step's section digests alone, without the fields, are kept for
    // the last kNotedSteps steps: when two taken steps differ the host asks
    // for those between and names the first step that parted.
    static const int kNotedSteps = 64;
    // Notes the digests of the world as it stands, or those of the step last
    // taken; a dump on demand takes the world without noting it, at a point
    // of the step other machines do not take it at.
    void Note();
    void NoteTaken();
    // The digests noted at the step; false when they are no longer kept.
    bool GetNoted(int step, WorldSections& sections) const;
    // The digests of the step last taken.
    const WorldSections& GetSections() const { return mSections; }
    int GetLastStep() const { return mLastStep; }
    bool Holds(int step) const;
    // The step's fields as text, one line each: section, object, field, value.
    // False when the step is no longer kept or the file cannot be written.
    bool WriteDump(int step, const std::string& file, const std::string& machine) const;
    // Every step taken is forgotten (a new game).
    void Clear();
    // A dump of a step not taken yet: the writer runs once that step has
    // been taken. One request waits at a time; Clear forgets it.
    using DumpWriter = void (*)(int step);
    void RequestDump(int step, DumpWriter writer);
    // A dump a person asked for at a step still to come, of this game or,
    // asked before it starts, of the next: that step is taken when it comes,
    // whether other machines take it or not. Clear keeps it.
    void DemandDump(int step, DumpWriter writer);
    bool IsDumpDemanded(int step) const { return step >= 0 && step == mDemandedDump; }
    int GetDemandedDump() const { return mDemandedDump; }

    // The one record of the program: the world and its tables are one too.
    static WorldRecord& Get();

    // The recording of one step, for the taking code.
    struct Field
    {
        uint32_t mValue;
        uint16_t mName;
    };
    struct Step
    {
        int32_t mStep = -1;
        // The first mUsed hold the step's fields; the rest is room.
        std::vector<Field> mFields;
        size_t mUsed = 0;
    };

private:
    struct Noted
    {
        int32_t mStep = -1;
        WorldSections mSections;
    };
    Noted mNoted[kNotedSteps];
    void Keep(int step, const WorldSections& sections);
    // Walks the world's fields in the order a dump lists them.
    template <class Taker>
    static void TakeWorld(Taker& taker, const class World* world);
    Step mSteps[kKeptSteps];
    // The entry the next step taken goes into.
    int mNext = 0;
    WorldSections mSections;
    int mLastStep = -1;
    int mRequestedDump = -1;
    DumpWriter mDumpWriter = nullptr;
    int mDemandedDump = -1;
    DumpWriter mDemandWriter = nullptr;
    const Step* Find(int step) const;
};
