#pragma once

#include <string>
#include <vector>

// What the game statistics read of the running game and what they tell it. The
// statistics never look into the world, the families or the interface
// themselves: every fact and every message passes here, so a test can stand in
// for the whole game with a few characters of its own.
class GameStatisticsWorld
{
public:
    // The facts one statistics event needs about a character.
    struct Facts
    {
        int mID = -1;
        int mClass = -1;              // Character::ECharacterClass
        int mType = -1;               // ECharacterType
        int mFamilySlot = -1;         // player slot of its family, -1 for none
        int mMemberState = 0;         // 1 for a full member of its family
        bool mIsSoldier = false;      // a family soldier with a rank
        int mRank = 0;                // 2 for the family's boss
        bool mNpcBossControlled = false;
        int mControllingID = -1;      // the character that controls it, -1 for none
        int mFamilyBond = 0;          // a civilian's bond to a family, 0 for none
        bool mMarried = false;
        int mHitPoints = 0;
        std::string mName;
    };

    // One category of the ranking the game started with.
    struct RankingTop
    {
        int mCategory = -1;
        bool mEmpty = true;
        int mValue = 0;               // the value of the category's first row
    };

    virtual ~GameStatisticsWorld() = default;

    // False when the id names no character.
    virtual bool FindCharacter(int id, Facts& facts);
    // Both are family units that do not fight each other.
    virtual bool IsAlly(int killerID, int victimID);
    // The id of the boss of the family with the slot; -1 for none.
    virtual int GetCapoID(int slot);
    // The name of the slot in the game's player list.
    virtual std::string GetPlayerName(int slot);
    virtual int GetLocalSlot();
    // This machine hosts a single-player game.
    virtual bool IsSinglePlayerGame();
    // Game time in milliseconds.
    virtual int GetTime();
    virtual std::string GetText(const std::string& key, int category);
    virtual std::string GetTypeDisplayName(int type);
    // A text for the local player's on-screen message list.
    virtual void PostMessage(const std::string& text);
    virtual void PlaySpeech(int characterID, int event, int argument);
    // The ranking of the host's lobby data that the game started with.
    virtual std::vector<RankingTop> GetRankingTops();
};
