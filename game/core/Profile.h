#pragma once

#include <cstddef>
#include <string>
#include <vector>

class SinglePlayerProfile;
namespace VX
{
class IniFile;
}

// The current player profile: its ident, its main file "profiles/<ident>.pro"
// (a signed ini file, always opened with the signature required; a file whose
// trailer does not match is kept aside and a fresh one made), its campaign progress and the one of
// its four highscore files that the current game's statistics go to.
class PROFILE
{
public:
    PROFILE();
    ~PROFILE();
    PROFILE(const PROFILE&) = delete;
    PROFILE& operator=(const PROFILE&) = delete;

    // Selects the profile that "config/user.ini" names (Player/Ident), or a new
    // one when it names none or its file is missing, and makes the campaign object.
    void Init();
    // Closes the profile file and deletes the campaign object.
    void Close();
    // Creates the files of a new profile and returns its ident; does not select it.
    int CreateNewIdent();
    // Makes the profile current: its file, its campaign highscore file, its key
    // bindings, "config/user.ini" and the mouse speed; ignored for idents of 0
    // or less.
    void SetIdent(int ident);
    // Deletes the five files of the profile; the current selection stays.
    void DeleteIdent(int ident);
    // The idents of every main profile file, the oldest (by Profile/Timestamp) first.
    std::vector<int> GetIdentList();
    // Renames the current profile in its main file and its four highscore
    // files; a name longer than kMaxNameBytes is cut there.
    void SetName(const std::string& name);
    // The longest profile name: it is the player's name in every network
    // game, which every machine's lobby reader must take whole.
    static constexpr size_t kMaxNameBytes = 64;
    static std::string CutName(const std::string& name) { return name.substr(0, kMaxNameBytes); }
    // 1 to 3: stored, and the campaign highscore file of that difficulty selected.
    void SetSinglePlayerDifficulty(int difficulty);
    // The skirmish and multiplayer file, or the campaign file of the difficulty.
    void SelectHiscoreFile(bool campaign);
    std::string GetCurrentHiscoreFileName() const { return mHiscoreFileName; }

    // What the player must be told of the profile's files (its main file or
    // a highscore file could not be read and was kept aside), once; empty
    // when all is well.
    std::string TakeNotice();

    int GetIdent() const { return mIdent; }
    VX::IniFile* GetIniFile() const { return mIniFile; }
    SinglePlayerProfile* GetSinglePlayerProfile() const { return mSinglePlayerProfile; }

    static std::string GetProfileFileName(int ident);
    static std::string GetHiscoreFileName(int ident, int n);
    // The mouse speed factor of a profile's Mouse/Sensitivity.
    static float MouseFactor(int sensitivity);
    // The boss character type that announces a profile's hero; a hero outside
    // 0 to 3 is announced as the first, as the screens show it.
    static int HeroBossType(int hero);

private:
    void KeepUnreadableFileAside();
    void KeepUnreadableHiscoresAside();
    // A number setting outside what the game can play is said and set back
    // to its default; the others stay as they are.
    void RefuseSettingsOutOfRange();
    void AddNotice(const std::string& notice);

    VX::IniFile* mIniFile = nullptr;
    SinglePlayerProfile* mSinglePlayerProfile = nullptr;
    int mIdent = -1;
    std::string mHiscoreFileName;
    std::string mNotice;
};

const char* GetProfilesFolder();
const char* GetProfilesTempFolder();
const char* GetProfilesDefaultFolder();

// The current profile, from the launcher's start to its end.
extern PROFILE* gProfile;

// The border scroll speed's step of a new profile: the pointer at the screen's
// edge then crosses a small city in about five seconds at the starting zoom.
const int kDefaultMouseScroll = 3;
