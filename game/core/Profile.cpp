#include "game/core/Profile.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <utility>

#include "engine/core/File.h"
#include "engine/core/FileManager.h"
#include "engine/core/IniFile.h"
#include "engine/core/Input.h"
#include "engine/core/ReadLimits.h"
#include "engine/core/SignedIniCheck.h"
#include "engine/core/System.h"
#include "engine/core/Timer.h"
#include "game/core/KeyBindingTable.h"
#include "game/core/LocaleTable.h"
#include "game/core/SinglePlayerProfile.h"

PROFILE* gProfile = nullptr;

namespace
{

const char* const kUserIni = "config/user.ini";

bool FileOpens(const std::string& path)
{
    VX::File* file = VX::OpenFile(path, false);
    delete file;
    return file != nullptr;
}

double NowInSeconds()
{
    if (VX::gTimer)
        return VX::gTimer->GetTime();
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// The first name beside the file that nothing holds yet, for keeping a
// damaged file; empty when a thousand are taken.
std::string FreeBackupName(const std::string& path)
{
    for (int n = 1; n <= 1000; ++n)
    {
        std::string candidate = path + ".damaged" + (n == 1 ? std::string() : std::to_string(n));
        std::error_code ec;
        if (!std::filesystem::exists(candidate, ec) && !ec)
            return candidate;
    }
    return std::string();
}

// Moves a file that no longer reads to the first free backup name beside it;
// false, with the reason, when it stays where it is.
bool MoveAside(const std::string& path, std::string& backup, std::string& reason)
{
    backup = FreeBackupName(path);
    if (backup.empty())
    {
        reason = "no free backup name";
        return false;
    }
    std::error_code ec;
    std::filesystem::rename(path, backup, ec);
    if (ec)
        reason = ec.message();
    return !ec;
}

// The profile's number settings and what the game can play of each; a value
// outside gives way to the default, which every reader then finds.
struct NumberSetting
{
    const char* mSection;
    const char* mKey;
    int mLow;
    int mHigh;
    int mDefault;
};

// The mouse speeds go below the options page's steps on purpose: a negative
// one, set by hand, turns the mouse round. The hero is not here: the screens
// and the lobby show and announce one outside the four as they are meant to.
const NumberSetting kNumberSettings[] = {
    {"Profile", "SinglePlayerDifficulty", 1, 3, 2},
    {"Mouse", "Scroll", -20, 20, kDefaultMouseScroll},
    {"Mouse", "Drag", -20, 20, 10},
    {"Mouse", "Rotation", -20, 20, 10},
    {"Mouse", "Sensitivity", -20, 20, 10},
    {"Mouse", "RotInvertX", 0, 1, 0},
    {"Mouse", "RotInvertY", 0, 1, 0},
    {"Mouse", "DragInvert", 0, 1, 0},
};

bool WriteNewProfileValues(VX::IniFile* profile, const std::string& name)
{
    bool written = profile->SetValue("Profile", "Name", name);
    written = profile->SetValue("Profile", "Timestamp", static_cast<int>(std::time(nullptr))) && written;
    written = profile->SetValue("level_0_0", "level_is_unlocked", 1) && written;
    written = profile->SetValue("level_0_1", "level_is_unlocked", 1) && written;
    written = profile->SetValue("level_0_2", "level_is_unlocked", 1) && written;
    written = profile->SetValue("Profile", "SinglePlayerDifficulty", 2) && written;
    return written;
}

int DrawIdentCandidate()
{
    int64_t mixed = static_cast<int64_t>(NowInSeconds() * 3141592653.589793);
    return static_cast<int>(mixed & 0x7FFFFFFF);
}

} // namespace

PROFILE::PROFILE() = default;

PROFILE::~PROFILE()
{
    Close();
}

void PROFILE::Init()
{
    VX::IniFile* user = VX::IniFile::Open(kUserIni, false);
    int ident = user ? user->GetIntValue("Player", "Ident", 0) : 0;
    VX::IniFile::Close(user);
    if (ident <= 0 || !FileOpens(GetProfileFileName(ident)))
        ident = CreateNewIdent();
    SetIdent(ident);
    delete mSinglePlayerProfile;
    mSinglePlayerProfile = new SinglePlayerProfile(this);
}

void PROFILE::Close()
{
    VX::IniFile::Close(mIniFile);
    mIniFile = nullptr;
    delete mSinglePlayerProfile;
    mSinglePlayerProfile = nullptr;
    mHiscoreFileName.clear();
}

int PROFILE::CreateNewIdent()
{
    int drawn = DrawIdentCandidate();
    int ident = drawn;
    while (ident == 0 || FileOpens(GetProfileFileName(ident)))
    {
        const int next = DrawIdentCandidate();
        // A clock that stands still draws the same number again: the search
        // then steps on from the last taken one, never back to it.
        ident = next == drawn ? ((ident + 1) & 0x7FFFFFFF) : next;
        drawn = next;
    }

    std::string name = LocaleTable::Get().GetText("UNNAMED", 7);
    bool written = true;
    VX::IniFile* profile = VX::IniFile::Open(GetProfileFileName(ident), true);
    if (profile)
    {
        written = WriteNewProfileValues(profile, name) && written;
        VX::IniFile::Close(profile);
    }
    else
    {
        written = false;
    }
    for (int n = 0; n < 4; ++n)
    {
        VX::IniFile* hiscore = VX::IniFile::Open(GetHiscoreFileName(ident, n), true);
        written = hiscore && hiscore->SetValue("Profile", "Name", name) && written;
        VX::IniFile::Close(hiscore);
    }
    if (!written)
        VX::System::CPrint("WARNING IN PROFILE::CreateNewIdent() (IniFile->SetValue returned false)");
    return ident;
}

void PROFILE::SetIdent(int ident)
{
    if (ident <= 0)
        return;
    mIdent = ident;
    VX::IniFile::Close(mIniFile);
    mIniFile = VX::IniFile::Open(GetProfileFileName(ident), true);
    if (mIniFile != nullptr && VX::IsUnreadableSignedFile(mIniFile->GetFileName()))
        KeepUnreadableFileAside();
    KeepUnreadableHiscoresAside();
    RefuseSettingsOutOfRange();

    SelectHiscoreFile(true);
    gKeyBindingTable.LoadFromProfile(mIniFile);

    VX::IniFile* user = VX::IniFile::Open(kUserIni, false);
    if (!user || !user->SetValue("Player", "Ident", ident))
        VX::System::CPrint("PROFILE::SetIdent(): could not record profile %d in '%s'", ident, kUserIni);
    VX::IniFile::Close(user);

    const int sensitivity = mIniFile != nullptr ? mIniFile->GetIntValue("Mouse", "Sensitivity", 10) : 10;
    if (gInput != nullptr)
        gInput->mMouseSensitivity = MouseFactor(sensitivity);
}

void PROFILE::KeepUnreadableFileAside()
{
    // The file reads as empty, and the first setting written would replace
    // it: the player's progress goes to a backup, which a person can mend or
    // send in, and the profile starts again under its number and name, so
    // its highscore files and savegames stay its own.
    const std::string path = mIniFile->GetFileName();
    std::string backup;
    std::string reason;
    if (!MoveAside(path, backup, reason))
    {
        // A file that cannot be moved is in a folder the game cannot write
        // either, so it stays as it is.
        VX::System::CPrint("PROFILE::KeepUnreadableFileAside(): '%s' cannot be read and could not be kept aside (%s)",
                           path.c_str(), reason.c_str());
        AddNotice(LocaleTable::Get().GetText("Your profile could not be read. It has not been changed.", 7));
        return;
    }
    VX::IniFile::Close(mIniFile);
    mIniFile = VX::IniFile::Open(path, true);
    VX::IniFile* hiscore = VX::IniFile::Open(GetHiscoreFileName(mIdent, 0), true);
    std::string name = hiscore != nullptr ? hiscore->GetValue("Profile", "Name", "") : std::string();
    VX::IniFile::Close(hiscore);
    if (name.empty())
        name = LocaleTable::Get().GetText("UNNAMED", 7);
    const bool written = mIniFile != nullptr && WriteNewProfileValues(mIniFile, name);
    VX::System::CPrint("PROFILE::KeepUnreadableFileAside(): '%s' cannot be read (its check value does not match); "
                       "it is kept as '%s' and profile '%s' starts anew%s",
                       path.c_str(), backup.c_str(), name.c_str(), written ? "" : ", but could not be written");
    AddNotice(LocaleTable::Format(
        LocaleTable::Get().GetText("Your profile could not be read. It is kept as %s and a new one has been started.", 7),
        backup));
}

void PROFILE::KeepUnreadableHiscoresAside()
{
    // A highscore file that no longer reads counts as empty, and the next
    // game's figures would replace the player's record: it goes aside as
    // the main file does, and a fresh one carries the player's name.
    for (int n = 0; n < 4; ++n)
    {
        const std::string path = GetHiscoreFileName(mIdent, n);
        if (!VX::IsUnreadableSignedFile(path))
            continue;
        std::string backup;
        std::string reason;
        if (!MoveAside(path, backup, reason))
        {
            VX::System::CPrint(
                "PROFILE::KeepUnreadableHiscoresAside(): '%s' cannot be read and could not be kept aside (%s)",
                path.c_str(), reason.c_str());
            AddNotice(LocaleTable::Get().GetText("Your highscores could not be read. They have not been changed.", 7));
            continue;
        }
        std::string name = mIniFile != nullptr ? mIniFile->GetValue("Profile", "Name", "") : std::string();
        if (name.empty())
            name = LocaleTable::Get().GetText("UNNAMED", 7);
        VX::IniFile* hiscore = VX::IniFile::Open(path, true);
        const bool written = hiscore != nullptr && hiscore->SetValue("Profile", "Name", name);
        VX::IniFile::Close(hiscore);
        VX::System::CPrint("PROFILE::KeepUnreadableHiscoresAside(): '%s' cannot be read (its check value does not "
                           "match); it is kept as '%s' and new highscores of '%s' start%s",
                           path.c_str(), backup.c_str(), name.c_str(), written ? "" : ", but could not be written");
        AddNotice(LocaleTable::Format(
            LocaleTable::Get().GetText(
                "Your highscores could not be read. They are kept as %s and new ones have been started.", 7),
            backup));
    }
}

void PROFILE::RefuseSettingsOutOfRange()
{
    if (mIniFile == nullptr)
        return;
    const ReadLimits::Source source(mIniFile->GetFileName());
    for (const NumberSetting& setting : kNumberSettings)
    {
        const std::string text = mIniFile->GetValue(setting.mSection, setting.mKey, nullptr);
        const char* start = text.c_str();
        char* end = nullptr;
        const double value = std::strtod(start, &end);
        // A text that is no number reads as the default already.
        if (end == start)
            continue;
        if (!ReadLimits::CheckRange("PROFILE::SetIdent()", std::string(setting.mSection) + " " + setting.mKey, value,
                                    setting.mLow, setting.mHigh))
            mIniFile->SetValue(setting.mSection, setting.mKey, setting.mDefault);
    }
}

void PROFILE::AddNotice(const std::string& notice)
{
    mNotice += (mNotice.empty() ? "" : " ") + notice;
}

std::string PROFILE::TakeNotice()
{
    std::string notice;
    notice.swap(mNotice);
    return notice;
}

float PROFILE::MouseFactor(int sensitivity)
{
    // The floor keeps the mouse moving; a negative factor (a hand-written
    // setting) stays, and turns the mouse round.
    const float factor = (static_cast<float>(sensitivity) + 1.0f) * 0.05f * 3.5f;
    return std::fabs(factor) < 0.05f ? 0.05f : factor;
}

void PROFILE::DeleteIdent(int ident)
{
    std::remove(GetProfileFileName(ident).c_str());
    for (int n = 0; n < 4; ++n)
        std::remove(GetHiscoreFileName(ident, n).c_str());
}

std::vector<int> PROFILE::GetIdentList()
{
    std::vector<std::string> files;
    FileManager::GetFileList(GetProfilesFolder(), files, false);
    std::vector<std::pair<int, int>> profiles; // ident, timestamp
    for (const std::string& path : files)
    {
        if (path.find("hiscore") != std::string::npos)
            continue;
        const size_t slash = path.rfind('/');
        const size_t begin = slash == std::string::npos ? 0 : slash + 1;
        const size_t extension = path.rfind(".pro");
        // Only main profile files name a profile: a stray file of another
        // kind would be listed as a profile that cannot be selected.
        if (extension == std::string::npos || extension < begin || extension + 4 != path.size())
            continue;
        const int ident = std::atoi(path.substr(begin, extension - begin).c_str());
        if (ident <= 0)
            continue;
        VX::IniFile* file = VX::IniFile::Open(path, true);
        const int timestamp = file != nullptr ? file->GetIntValue("Profile", "Timestamp", 0) : 0;
        VX::IniFile::Close(file);
        profiles.emplace_back(ident, timestamp);
    }
    // Equal timestamps keep the listing's order.
    std::stable_sort(profiles.begin(), profiles.end(),
                     [](const std::pair<int, int>& a, const std::pair<int, int>& b) { return a.second < b.second; });
    std::vector<int> idents;
    for (const std::pair<int, int>& profile : profiles)
        idents.push_back(profile.first);
    return idents;
}

void PROFILE::SetName(const std::string& typed)
{
    const std::string name = CutName(typed);
    if (mIniFile != nullptr)
        mIniFile->SetValue("Profile", "Name", name);
    if (mIdent <= 0)
        return;
    for (int n = 0; n < 4; ++n)
    {
        VX::IniFile* hiscore = VX::IniFile::Open(GetHiscoreFileName(mIdent, n), true);
        if (hiscore != nullptr)
            hiscore->SetValue("Profile", "Name", name);
        VX::IniFile::Close(hiscore);
    }
}

void PROFILE::SetSinglePlayerDifficulty(int difficulty)
{
    if (difficulty < 1 || difficulty > 3)
        return;
    if (mIniFile != nullptr)
        mIniFile->SetValue("Profile", "SinglePlayerDifficulty", difficulty);
    SelectHiscoreFile(true);
}

void PROFILE::SelectHiscoreFile(bool campaign)
{
    int n = 0;
    if (campaign)
    {
        const int difficulty = mIniFile != nullptr ? mIniFile->GetIntValue("Profile", "SinglePlayerDifficulty", 2) : 2;
        n = difficulty >= 1 && difficulty <= 3 ? difficulty : 1;
    }
    mHiscoreFileName = GetHiscoreFileName(mIdent, n);
}

int PROFILE::HeroBossType(int hero)
{
    static const int kBossTypes[4] = {5, 9, 10, 8};
    return hero >= 0 && hero <= 3 ? kBossTypes[hero] : kBossTypes[0];
}

const char* GetProfilesFolder()
{
    return "profiles/";
}

const char* GetProfilesTempFolder()
{
    return "profiles/temp/";
}

const char* GetProfilesDefaultFolder()
{
    return "profiles/default/";
}

std::string PROFILE::GetProfileFileName(int ident)
{
    return GetProfilesFolder() + std::to_string(ident) + ".pro";
}

std::string PROFILE::GetHiscoreFileName(int ident, int n)
{
    if (n < 0 || n > 3)
        n = 1;
    return GetProfilesFolder() + std::to_string(ident) + "_hiscore" + std::to_string(n) + ".pro";
}
