/*
 * Drives the front end's strip of three profile cards through its widgets and checks the result in
 * the list, in gProfile and in the files on disk. A test writes signed profile files, opens the
 * menu on them and then clicks or answers a question box. Clicks act at once, while box answers
 * and notices are handled in gMainMenu->Update(), so a test calls that before it looks for their
 * effect. Card indexes count from the left edge of the strip, whereas mIdents and GetIdents() go
 * by position in the whole list; GetFirst() links the two.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "tests/ui/frontend/ProfileScreensFixture.h"
#include "ui/frontend/HeroSelectScreen.h"
#include "ui/frontend/MenuButton.h"
#include "ui/frontend/ProfileListScreen.h"
#include "ui/frontend/ProfileMenu.h"
#include "ui/frontend/ProfileStatsView.h"

using ProfileScreensTest::Exists;
using ProfileScreensTest::Read;
using ProfileScreensTest::WriteSigned;

namespace
{
// Adds shorthand for the list to the shared fixture. mList is set once the menu is open, so the
// helpers that read cards need Open(), or the same steps by hand, first.
class ProfileListScreenTest : public ProfileScreensTest::ProfileScreensFixture
{
protected:
    // The files must exist before the menu is built, because the list takes its profiles from
    // them. Idents run from 11, so position 2 is ident 13.
    void Open(int count, int current)
    {
        MakeProfiles(count, current);
        OpenProfileMenu();
        ASSERT_NE(nullptr, gMainMenu->GetProfileMenu());
        mList = gProfileListScreen;
        ASSERT_NE(nullptr, mList->GetRoot());
    }
    // The position in the list of the card drawn highlighted, -1 for none.
    int Highlighted()
    {
        // Adds the scroll offset to the card index: with the strip starting at 2 and its second
        // card selected, the result is 3.
        for (int k = 0; k < ProfileListScreen::CARD_COUNT; ++k)
            if (mList->GetCard(k)->IsSelected())
                return mList->GetFirst() + k;
        return -1;
    }
    // Value 0 of a card is the profile's name; its number in the list, such as "1.", is caption 0.
    std::string CardName(int k) { return mList->GetCard(k)->GetValue(0)->GetText(); }
    void AskToDelete(int k)
    {
        Click(mList->GetCard(k)->GetCloseButton());
        ASSERT_NE(nullptr, mList->GetDeleteQuestion());
    }
    // Sets the box's result directly instead of clicking one of its buttons; the next Update()
    // carries it out and closes the box. 0 deletes the profile, 1 cancels.
    void Answer(int result)
    {
        mList->GetDeleteQuestion()->mResult = result;
        gMainMenu->Update();
        EXPECT_EQ(nullptr, mList->GetDeleteQuestion());
    }
    ProfileListScreen* mList = nullptr;
};
} // namespace

// The strip starts one before the current profile, held between 0 and count - 3. With 7 profiles
// and current 6 that gives 5, held to 4; the left arrow is lit as 4 > 0, the right one is dim as 4
// + 3 reaches 7.
TEST_F(ProfileListScreenTest, TheCurrentProfileSitsOnTheMiddleCardWhenItCan)
{
    struct Case
    {
        int count, current, first;
        bool left, right;
    };
    // Counts do not fall from one case to the next. Files of earlier cases stay in the test
    // folder, and a smaller count after a larger one would still find the extra profiles.
    const Case cases[] = {
        {1, 0, 0, false, false}, {3, 0, 0, false, false}, {3, 1, 0, false, false}, {3, 2, 0, false, false},
        {4, 0, 0, false, true},  {4, 1, 0, false, true},  {4, 2, 1, true, false},  {4, 3, 1, true, false},
        {7, 0, 0, false, true},  {7, 1, 0, false, true},  {7, 2, 1, true, true},   {7, 3, 2, true, true},
        {7, 4, 3, true, true},   {7, 5, 4, true, false},  {7, 6, 4, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.count) + " profiles, current " + std::to_string(c.current));
        Open(c.count, c.current);
        EXPECT_EQ(c.first, mList->GetFirst());
        EXPECT_EQ(c.left, mList->GetLeftArrow()->IsEnabled());
        EXPECT_EQ(c.right, mList->GetRightArrow()->IsEnabled());
        EXPECT_EQ(c.current, Highlighted());
        // With fewer than three profiles the cards left over must be hidden, and their texts are
        // not looked at.
        for (int k = 0; k < ProfileListScreen::CARD_COUNT; ++k)
        {
            const int i = c.first + k;
            EXPECT_EQ(i < c.count, mList->GetCard(k)->IsVisible()) << k;
            if (i < c.count)
            {
                EXPECT_EQ(std::to_string(i + 1) + ".", mList->GetCard(k)->GetCaption(0)->GetText());
                EXPECT_EQ("Player " + std::to_string(i + 1), CardName(k));
            }
        }
        // Takes the menu down so that the next case's Open() builds it anew from the new files.
        MainMenu::Destroy();
    }
}

TEST_F(ProfileListScreenTest, TheArrowsScrollOneProfileAtATimeAndDimAtTheEnds)
{
    // Five profiles on three cards leave 2 as the last possible start, which two clicks reach.
    Open(5, 0);
    ASSERT_EQ(0, mList->GetFirst());
    Click(mList->GetRightArrow());
    Click(mList->GetRightArrow());
    EXPECT_EQ(2, mList->GetFirst());
    EXPECT_EQ("Player 3", CardName(0));
    EXPECT_FALSE(mList->GetRightArrow()->IsEnabled());
    EXPECT_TRUE(mList->GetLeftArrow()->IsEnabled());
    // The current profile scrolled out of sight: no card is highlighted.
    EXPECT_EQ(-1, Highlighted());
    Click(mList->GetLeftArrow());
    EXPECT_EQ(1, mList->GetFirst());
}

TEST_F(ProfileListScreenTest, SelectingACardMakesItsProfileCurrentAndRefreshesTheGeneralPage)
{
    Open(3, 0);
    EXPECT_EQ("Player 1", gHeroSelectScreen->GetNameInput()->GetText());
    // Idents here are 11, 12 and 13, so the third card must make 13 current, and the name field on
    // the general page must follow.
    Click(mList->GetCard(2)->GetSelectButton());
    EXPECT_EQ(mIdents[2], gProfile->GetIdent());
    EXPECT_EQ(2, Highlighted());
    EXPECT_EQ("Player 3", gHeroSelectScreen->GetNameInput()->GetText());

    // The highlighted card does not switch profiles again, but still refreshes.
    gHeroSelectScreen->GetNameInput()->SetText("stale");
    Click(mList->GetCard(2)->GetSelectButton());
    EXPECT_EQ(mIdents[2], gProfile->GetIdent());
    EXPECT_EQ("Player 3", gHeroSelectScreen->GetNameInput()->GetText());
}

TEST_F(ProfileListScreenTest, TheQuestionNamesTheCardsPositionAndCancelDeletesNothing)
{
    // Current 4 would start the strip at 3, but 5 - 3 holds it at 2. Card 1 is therefore position
    // 3, shown as number 4, with ident 14.
    Open(5, 4);
    ASSERT_EQ(2, mList->GetFirst());
    AskToDelete(1);
    EXPECT_EQ("Delete Profile 4 ?", mList->GetDeleteQuestion()->GetTextLabel()->GetText());
    EXPECT_EQ(mIdents[3], mList->GetPendingDelete());
    Answer(1);
    EXPECT_EQ(-1, mList->GetPendingDelete());
    EXPECT_EQ(5u, mList->GetIdents().size());
    for (int ident : mIdents)
        EXPECT_TRUE(Exists(PROFILE::GetProfileFileName(ident))) << ident;
}

// mIdents is not touched by a deletion, so it still translates positions from before it. Deleting
// position 1 of three hands on to position 2; deleting position 2, which has no next, goes back to
// 1.
TEST_F(ProfileListScreenTest, DeletingTheCurrentProfileHandsOnToTheNextElseThePrevious)
{
    struct Case
    {
        const char* name;
        int count, current, card;
        int nextCurrent; // position among the profiles before the deletion
    };
    const Case cases[] = {
        {"first", 3, 0, 0, 1},
        {"middle", 3, 1, 1, 2},
        {"last", 3, 2, 2, 1},
        {"a non-current one", 3, 0, 1, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Open(c.count, c.current);
        const int deleted = mIdents[c.card];
        AskToDelete(c.card);
        Answer(0);
        EXPECT_EQ(mIdents[c.nextCurrent], gProfile->GetIdent());
        EXPECT_FALSE(Exists(PROFILE::GetProfileFileName(deleted)));
        // The four highscore files written for the profile must go together with it.
        for (int n = 0; n < 4; ++n)
            EXPECT_FALSE(Exists(PROFILE::GetHiscoreFileName(deleted, n))) << n;
        EXPECT_EQ(size_t(c.count - 1), mList->GetIdents().size());
        EXPECT_FALSE(mList->GetCard(c.count - 1)->IsVisible());
        EXPECT_EQ(gProfile->GetIdent(), mList->GetIdents()[size_t(Highlighted())]);
        // The next case's MakeProfiles() writes the deleted files again under the same idents.
        MainMenu::Destroy();
    }
}

// The list may not end up empty: a profile with a different ident takes the place of the deleted
// one, is current and already has its file.
TEST_F(ProfileListScreenTest, DeletingTheOnlyProfileMakesANewOne)
{
    Open(1, 0);
    AskToDelete(0);
    Answer(0);
    ASSERT_EQ(1u, mList->GetIdents().size());
    const int fresh = mList->GetIdents()[0];
    EXPECT_NE(mIdents[0], fresh);
    EXPECT_EQ(fresh, gProfile->GetIdent());
    EXPECT_TRUE(Exists(PROFILE::GetProfileFileName(fresh)));
    EXPECT_FALSE(Exists(PROFILE::GetProfileFileName(mIdents[0])));
    EXPECT_TRUE(mList->GetCard(0)->IsVisible());
    EXPECT_EQ(0, Highlighted());
}

TEST_F(ProfileListScreenTest, DeletingNearTheEndPullsTheStripBack)
{
    Open(5, 4);
    ASSERT_EQ(2, mList->GetFirst());
    // Card 0 is position 2, not the current profile. Four profiles remain, so the last possible
    // start drops from 2 to 1, and the third card stays filled.
    AskToDelete(0);
    Answer(0);
    EXPECT_EQ(1, mList->GetFirst());
    EXPECT_FALSE(mList->GetRightArrow()->IsEnabled());
    EXPECT_TRUE(mList->GetCard(2)->IsVisible());
}

TEST_F(ProfileListScreenTest, CardsShowTheCampaignAndMultiplayerRecordOfTheirFiles)
{
    // Two conquests (one map without a Logic section) and one challenge.
    TestSupport::WriteFile("data/maps/singleplayer.ini", "[Level0]\nLevelID=0\nMapFile=maps/a.ini\n"
                                                         "[Level1]\nLevelID=1\nMapFile=maps/b.ini\n"
                                                         "[Level2]\nLevelID=5\nMapFile=maps/c.ini\n");
    // A MaxCapoXP of 0 makes c.ini the challenge; b.ini, which has no such value, still counts as
    // a conquest.
    TestSupport::WriteFile("maps/a.ini", "[Logic]\nMaxCapoXP=4000\n");
    TestSupport::WriteFile("maps/b.ini", "[Other]\nX=1\n");
    TestSupport::WriteFile("maps/c.ini", "[Logic]\nMaxCapoXP=0\n");
    // Must come before the record is written, since it fills ident 12 with a plain profile. Open()
    // is not used because the files have to change before the menu reads them.
    MakeProfiles(2, 0);
    // At hard difficulty: level 0 and the challenge done; the normal record is not counted.
    WriteSigned(PROFILE::GetProfileFileName(12),
                "[Profile]\nName=Record\nTimestamp=101\nHero=3\nSinglePlayerDifficulty=3\n"
                "[level_0_2]\nlevel_is_completed=1\nhero_xp=1500\n"
                "[level_5_2]\nlevel_is_completed=1\nhero_xp=20\n"
                "[level_49_2]\nhero_xp=7\n[level_50_2]\nhero_xp=1000\n"
                "[level_1_1]\nlevel_is_completed=1\nhero_xp=99999\n");
    WriteSigned(PROFILE::GetHiscoreFileName(12, 0), "[Profile]\nName=Record\n[Map1]\nNumVictoryWon=2\n"
                                                    "NumGamesPlayed=5\n[Map2]\nNumVictoryWon=1\nNumGamesPlayed=4\n");
    OpenProfileMenu();
    mList = gProfileListScreen;
    ProfileStatsView* card = mList->GetCard(1);
    EXPECT_EQ("Record", card->GetValue(0)->GetText());
    // 1500 + 20 + 7 = 1527: level 49 still counts although no map lists it, level 50 does not.
    EXPECT_EQ("1527", card->GetValue(1)->GetText());
    EXPECT_EQ("1 / 2", card->GetValue(2)->GetText());
    EXPECT_EQ("1 / 1", card->GetValue(3)->GetText());
    // Won and played games are summed over the maps: 2 + 1 of 5 + 4.
    EXPECT_EQ("3 / 9", card->GetValue(4)->GetText());
    // A separate view set to hero 3 supplies the expected texture, so the test names no picture
    // file.
    ProfileStatsView probe(gRootContainer);
    probe.Init();
    probe.SetHero(3);
    EXPECT_EQ(probe.GetPicture()->GetTexture(), card->GetPicture()->GetTexture());
    probe.Destroy();

    // A profile with nothing recorded.
    ProfileStatsView* empty = mList->GetCard(0);
    EXPECT_EQ("0", empty->GetValue(1)->GetText());
    EXPECT_EQ("0 / 2", empty->GetValue(2)->GetText());
    EXPECT_EQ("0 / 0", empty->GetValue(4)->GetText());
}

TEST_F(ProfileListScreenTest, ASecondCloseClickWhileTheQuestionIsOpenKeepsTheFirstQuestion)
{
    // Answering one box must not leave another open behind it, unanswerable.
    Open(3, 0);
    AskToDelete(0);
    MessageDialog* first = mList->GetDeleteQuestion();
    // The click must neither replace the box nor move the pending delete on to ident 12.
    Click(mList->GetCard(1)->GetCloseButton());
    EXPECT_EQ(first, mList->GetDeleteQuestion());
    EXPECT_EQ(mIdents[0], mList->GetPendingDelete());
    Answer(1);
    EXPECT_EQ(3u, mList->GetIdents().size());
}

TEST_F(ProfileListScreenTest, AProfileWhoseFileCannotBeReadIsSaidOnScreenWhenPicked)
{
    Open(2, 0);
    const std::string file = PROFILE::GetProfileFileName(mIdents[1]);
    std::string damaged = TestSupport::ReadFile(file);
    // One changed byte without signing again makes the signature fail. It is done after Open(), so
    // the failure first shows when the card is picked.
    damaged[damaged.find("Player 2")] = 'Q';
    TestSupport::WriteFile(file, damaged);

    Click(mList->GetCard(1)->GetSelectButton());
    EXPECT_EQ(mIdents[1], gProfile->GetIdent());
    gMainMenu->Update();
    MessageDialog* notice = gMainMenu->GetProfileNotice();
    ASSERT_NE(nullptr, notice);
    EXPECT_EQ("Your profile could not be read. It is kept as " + file +
                  ".damaged and a new one has been started.",
              notice->GetTextLabel()->GetText());
    // The copy must hold the damaged bytes unchanged, so nothing of the player's data is lost.
    EXPECT_EQ(damaged, TestSupport::ReadFile(file + ".damaged"));

    // Answered, it closes and does not come back.
    notice->mResult = 0;
    gMainMenu->Update();
    EXPECT_EQ(nullptr, gMainMenu->GetProfileNotice());
    gMainMenu->Update();
    EXPECT_EQ(nullptr, gMainMenu->GetProfileNotice());
}

TEST_F(ProfileListScreenTest, AHighscoreFileThatCannotBeReadIsSaidOnScreenWhenPicked)
{
    Open(2, 0);
    // Only one of the four highscore files is damaged; the profile file itself stays readable, and
    // the notice has its own wording.
    const std::string file = PROFILE::GetHiscoreFileName(mIdents[1], 1);
    std::string damaged = TestSupport::ReadFile(file);
    // Without a match, find() returns npos, and the write below would land outside the string.
    ASSERT_NE(std::string::npos, damaged.find("Name"));
    damaged[damaged.find("Name")] = 'n';
    TestSupport::WriteFile(file, damaged);

    Click(mList->GetCard(1)->GetSelectButton());
    EXPECT_EQ(mIdents[1], gProfile->GetIdent());
    gMainMenu->Update();
    MessageDialog* notice = gMainMenu->GetProfileNotice();
    ASSERT_NE(nullptr, notice);
    EXPECT_EQ("Your highscores could not be read. They are kept as " + file +
                  ".damaged and new ones have been started.",
              notice->GetTextLabel()->GetText());
    EXPECT_EQ(damaged, TestSupport::ReadFile(file + ".damaged"));
    notice->mResult = 0;
    gMainMenu->Update();
    EXPECT_EQ(nullptr, gMainMenu->GetProfileNotice());
}
