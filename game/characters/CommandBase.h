#pragma once

// The first opcodes of the classes that have orders of their own. The opcodes
// travel in orders, so every machine must hand out the same blocks: one
// counter from 1000 gives each class in this fixed list the next block of
// 100, and a class's own orders are its base + 1, base + 2, ... The order of
// the list is the protocol; the order in which the classes happen to be
// initialised has no say in it.
class CommandBase
{
public:
    enum EOwner
    {
        BLESSER,
        BODYCARRIER,
        BURGLAR,
        CURSER,
        DEPLOYER,
        HEALER,
        IMPERSONATE,
        PICKPOCKETER,
        RAGER,
        SKIMMER,
        GUNMAN,
        BOMBER,
        INFILTRATOR,
        THIEF,
        FAMILYHENCHMAN,
        LAWYER,
        SEDUCTRESS,
        FAMILYSOLDIER,
        SOLDIER,
        OWNER_COUNT
    };

    static const int kFirstCounter = 1000;
    static const int kBlockSize = 100;

    // The base of the owner's block; -1 for a value outside the list.
    static constexpr int Get(EOwner owner)
    {
        return owner >= 0 && owner < OWNER_COUNT ? kFirstCounter + kBlockSize * (static_cast<int>(owner) + 1) : -1;
    }
    // The class's name in the list ("Blesser" ... "Soldier"), "" outside it.
    static const char* GetOwnerName(EOwner owner);
    // The base of the class of that name, -1 for a class without a block.
    static int Find(const char* className);
    // At program start: hands the bases to the senders that build orders of
    // these blocks.
    static void HandOut();
};
