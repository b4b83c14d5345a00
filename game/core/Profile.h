#pragma once

#include <string>

class SinglePlayerProfile;
namespace VX
{
class IniFile;
}

// The current player profile: its ident, its main file "profiles/<ident>.pro"
// (a signed ini file, always opened with the signature required, so a file whose
// trailer does not match reads as empty) and its campaign progress. The screens,
// highscore files and key bindings of the profile menus build on this.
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
    // Makes the profile current and records it in "config/user.ini"; ignored for
    // idents of 0 or less.
    void SetIdent(int ident);

    int GetIdent() const { return mIdent; }
    VX::IniFile* GetIniFile() const { return mIniFile; }
    SinglePlayerProfile* GetSinglePlayerProfile() const { return mSinglePlayerProfile; }

    static std::string GetProfileFileName(int ident);
    static std::string GetHiscoreFileName(int ident, int n);

private:
    VX::IniFile* mIniFile = nullptr;
    SinglePlayerProfile* mSinglePlayerProfile = nullptr;
    int mIdent = -1;
};

// The current profile, from the launcher's start to its end.
extern PROFILE* gProfile;
