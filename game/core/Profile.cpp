#include "game/core/Profile.h"

#include <chrono>
#include <cstdint>
#include <ctime>

#include "engine/core/File.h"
#include "engine/core/IniFile.h"
#include "engine/core/System.h"
#include "engine/core/Timer.h"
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
}

int PROFILE::CreateNewIdent()
{
    int ident = DrawIdentCandidate();
    while (ident == 0 || FileOpens(GetProfileFileName(ident)))
    {
        int next = DrawIdentCandidate();
        // A clock that stands still would draw the same taken number for ever.
        ident = next == ident ? ((ident + 1) & 0x7FFFFFFF) : next;
    }

    std::string name = LocaleTable::Get().GetText("UNNAMED", 7);
    bool written = true;
    VX::IniFile* profile = VX::IniFile::Open(GetProfileFileName(ident), true);
    if (profile)
    {
        written = profile->SetValue("Profile", "Name", name) && written;
        written = profile->SetValue("Profile", "Timestamp", static_cast<int>(std::time(nullptr))) && written;
        written = profile->SetValue("level_0_0", "level_is_unlocked", 1) && written;
        written = profile->SetValue("level_0_1", "level_is_unlocked", 1) && written;
        written = profile->SetValue("level_0_2", "level_is_unlocked", 1) && written;
        written = profile->SetValue("Profile", "SinglePlayerDifficulty", 2) && written;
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

    VX::IniFile* user = VX::IniFile::Open(kUserIni, false);
    if (!user || !user->SetValue("Player", "Ident", ident))
        VX::System::CPrint("PROFILE::SetIdent(): could not record profile %d in '%s'", ident, kUserIni);
    VX::IniFile::Close(user);
}

std::string PROFILE::GetProfileFileName(int ident)
{
    return "profiles/" + std::to_string(ident) + ".pro";
}

std::string PROFILE::GetHiscoreFileName(int ident, int n)
{
    if (n < 0 || n > 3)
        n = 1;
    return "profiles/" + std::to_string(ident) + "_hiscore" + std::to_string(n) + ".pro";
}
