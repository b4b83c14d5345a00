/*
 * Loads the display settings from an ini file, applies them to the renderer, the models and the
 * particles, and writes them back after a change. One table ties each on/off flag to its ini key,
 * its console name and its member, and loading, saving and the console command all walk it. The
 * setters and the command mark the object dirty, which is what lets Save write. Init has to run
 * first, as it opens the file and fills the option names; Destroy saves before closing.
 */
#include "game/core/RenderOptions.h"

#include <algorithm>
#include <cstdlib>

#include "engine/core/Console.h"
#include "engine/core/IniFile.h"
#include "engine/core/System.h"
#include "engine/core/VXMath.h"
#include "engine/render/QuadObject.h"
#include "engine/render/Renderer.h"
#include "engine/render/VXO.h"

RenderOptions gRenderOptions;

namespace
{
const char* const kFileName = "config/renderoptions.ini";
const char* const kCommand = "render.setrenderoptions";

// One on/off option. The member pointer lets a single loop read or write any flag of a
// RenderOptions object through this->*.
struct FlagEntry
{
    const char* mSection;
    const char* mKey;
    // The console's name; "shotslightning" is spelt as players have typed it
    // since the command first shipped.
    const char* mOption;
    bool RenderOptions::*mMember;
};

float Clamp01(float value)
{
    return std::min(std::max(value, 0.0f), 1.0f);
}

// The console takes plain functions, so this and OnSetRenderOptions reach the global object rather
// than a captured one.
std::string Complete(const std::string& typed)
{
    return VX::Console::CompleteFromList(typed, gRenderOptions.GetOptionNames());
}

void OnSetRenderOptions(const std::string& arguments)
{
    gRenderOptions.OnCommand(arguments);
}
} // namespace

// The members are private; the table that ties them to the file and the
// console is the class's own.
#define TW_FLAG(section, key, option, member) {section, key, option, &RenderOptions::member}
// A friend of RenderOptions, which is what allows its table to name the private members.
struct RenderOptionsTable
{
    static const FlagEntry* Flags(size_t& count);
};

// Without a file the members keep their current values, yet gamma, textures and particles are
// still applied and the command is still registered.
void RenderOptions::Init()
{
    // Closing first means a second Init does not leave the earlier file open.
    VX::IniFile::Close(mIniFile);
    mIniFile = VX::IniFile::Open(kFileName, false);
    if (mIniFile != nullptr)
    {
        size_t count = 0;
        const FlagEntry* flags = RenderOptionsTable::Flags(count);
        // A missing key reads as 1, so a flag the file does not mention is on. Any value above 0
        // counts as on.
        for (size_t i = 0; i < count; ++i)
            this->*flags[i].mMember = mIniFile->GetIntValue(flags[i].mSection, flags[i].mKey, 1) > 0;
        mParticleQuotient = mIniFile->GetFloatValue("Particles", "Quotient", 1.0f);
        mGamma = mIniFile->GetFloatValue("Display", "Gamma", 1.0f);
        mBrightness = mIniFile->GetFloatValue("Display", "Brightness", 0.0f);
    }
    ApplyGammaRamp();
    // This setter marks the object dirty, which the last line of Init takes back.
    SetTextureResolution(mIniFile != nullptr ? mIniFile->GetIntValue("Textures", "Resolution", 1) : 1);
    // The stored share is taken as it stands; only changes are clamped.
    QuadObject::SetParticleDensity(mParticleQuotient);

    if (VX::gSystem != nullptr)
    {
        VX::gSystem->CAddCommand(kCommand,
                                 "Sets the rendering options, write setrenderoptions to get a list of the available "
                                 "options",
                                 OnSetRenderOptions);
        VX::gSystem->CSetParamaterAutocompleteFunc(kCommand, Complete);
    }
    // Clearing keeps a repeated Init from listing the names twice.
    mOptionNames.clear();
    size_t count = 0;
    const FlagEntry* flags = RenderOptionsTable::Flags(count);
    for (size_t i = 0; i < count; ++i)
        mOptionNames.push_back(flags[i].mOption);
    mOptionNames.push_back("textureresolution");
    mOptionNames.push_back("particlequotient");
    std::sort(mOptionNames.begin(), mOptionNames.end());
    // Loading is not a change: without this reset, the next Save would rewrite the file although
    // nobody touched an option.
    mDirty = false;
}

void RenderOptions::Save()
{
    // Without an open file the dirty mark stays set, so the change is not counted as saved.
    if (!mDirty || mIniFile == nullptr)
        return;
    mDirty = false;
    size_t count = 0;
    const FlagEntry* flags = RenderOptionsTable::Flags(count);
    for (size_t i = 0; i < count; ++i)
        mIniFile->SetValue(flags[i].mSection, flags[i].mKey, this->*flags[i].mMember ? "1" : "0");
    mIniFile->SetValue("Particles", "Quotient", mParticleQuotient);
    mIniFile->SetValue("Textures", "Resolution", mTextureResolution);
    mIniFile->SetValue("Display", "Gamma", mGamma);
    mIniFile->SetValue("Display", "Brightness", mBrightness);
}

// Save needs the file still open, so it comes before Close. The null pointer then makes a later
// Save return at once.
void RenderOptions::Destroy()
{
    Save();
    VX::IniFile::Close(mIniFile);
    mIniFile = nullptr;
    if (VX::gSystem != nullptr)
        VX::gSystem->CRemoveCommand(kCommand);
}

void RenderOptions::SetParticleQuotient(float quotient)
{
    mDirty = true;
    mParticleQuotient = Clamp01(quotient);
    QuadObject::SetParticleDensity(mParticleQuotient);
}

// The number is kept and saved as given, while the texture suffix knows only 2 and 4: a 3 is
// stored as 3 and selects the full-size names.
void RenderOptions::SetTextureResolution(int resolution)
{
    mDirty = true;
    mTextureResolution = resolution;
    VX::VXO::SetTextureNameAppend(resolution == 2 ? "_2" : resolution == 4 ? "_4" : "");
}

void RenderOptions::SetGamma(float gamma)
{
    mDirty = true;
    mGamma = gamma;
    ApplyGammaRamp();
}

void RenderOptions::SetBrightness(float brightness)
{
    mDirty = true;
    mBrightness = brightness;
    ApplyGammaRamp();
}

// Each entry is (i / 255) to the power 1 / gamma, plus brightness, scaled to 16 bits. With gamma 2
// and brightness 0, entry 64 goes from about 0.25 to about 0.5, so a higher gamma lifts the middle
// tones.
void RenderOptions::BuildGammaRamp(float gamma, float brightness, uint16_t ramp[256])
{
    for (int i = 0; i < 256; ++i)
    {
        float value = VX::Pow(static_cast<float>(i) * 0.003921569f, 1.0f / gamma) + brightness;
        // A NaN (a gamma of 0 from a hand-edited file) counts as dark, not as
        // whatever the conversion would make of it.
        if (!(value > 0.0f))
            value = 0.0f;
        // The upper limit matters even without brightness: 255 times the rounded factor can land
        // just above 1, and a value past 65535 does not fit the entry.
        value = std::min(value, 1.0f);
        ramp[i] = static_cast<uint16_t>(value * 65535.0f);
    }
}

// Without a renderer nothing is sent, but the members keep their values for the next call.
void RenderOptions::ApplyGammaRamp() const
{
    if (gRenderer == nullptr)
        return;
    uint16_t ramp[256];
    BuildGammaRamp(mGamma, mBrightness, ramp);
    gRenderer->SetGammaRamp(ramp, ramp, ramp);
}

// The pointer leads straight to the member and bypasses SetFlag, so the caller has to set mDirty
// itself. Null means the name is not a flag.
bool* RenderOptions::FindFlag(const std::string& name)
{
    size_t count = 0;
    const FlagEntry* flags = RenderOptionsTable::Flags(count);
    for (size_t i = 0; i < count; ++i)
    {
        if (name == flags[i].mOption)
            return &(this->*flags[i].mMember);
    }
    return nullptr;
}

void RenderOptions::OnCommand(const std::string& arguments)
{
    const size_t blank = arguments.find(' ');
    // Both parts are required: "shadows", " 1" and "shadows " all print the usage.
    if (blank == std::string::npos || blank == 0 || blank + 1 >= arguments.size())
    {
        PrintUsage();
        return;
    }
    const std::string option = arguments.substr(0, blank);
    // For "shadows 0" the blank is at 7 and the number starts at 8. Text that is not a number
    // reads as 0.
    const int value = std::atoi(arguments.c_str() + blank + 1);
    if (bool* flag = FindFlag(option))
    {
        *flag = value > 0;
        mDirty = true;
        return;
    }
    if (option == "textureresolution")
    {
        SetTextureResolution(value);
        return;
    }
    if (option == "particlequotient")
    {
        // The console takes a percentage: 50 becomes 0.5, and 150 becomes 1.5, which the setter
        // limits to 1.
        SetParticleQuotient(static_cast<float>(value) * 0.01f);
        return;
    }
    PrintUsage();
}

void RenderOptions::PrintUsage() const
{
    VX::System::CPrint("setrenderoptions <option> <value>");
    VX::System::CPrint("Where option is one of the following:");
    std::string list;
    // Four names go on a line, so the 13 options fill three lines and leave one name on a fourth.
    for (size_t i = 0; i < mOptionNames.size(); ++i)
        list += mOptionNames[i] + ((i + 1) % 4 == 0 ? "\n" : " ");
    // The list goes through "%s" so that its text is not read as a format string.
    VX::System::CPrint("%s", list.c_str());
}

// A row added here is loaded, saved, completed and accepted by the console with no other change in
// those places. The table is static, so the returned pointer stays valid.
const FlagEntry* RenderOptionsTable::Flags(size_t& count)
{
    static const FlagEntry kFlags[] = {
        TW_FLAG("Global", "Shadows", "shadows", mShadows),
        TW_FLAG("Global", "NightShadows", "nightshadows", mNightShadows),
        TW_FLAG("TileEngine", "BuildingCastShadows", "buildingcastshadows", mBuildingCastShadows),
        TW_FLAG("TileEngine", "BuildingReceiveShadows", "buildingreceiveshadows", mBuildingReceiveShadows),
        TW_FLAG("TileEngine", "AccessoriesCastShadows", "accessoriescastshadows", mAccessoriesCastShadows),
        TW_FLAG("TileEngine", "TreeCastShadows", "treecastshadows", mTreeCastShadows),
        TW_FLAG("TileEngine", "LightPostLighting", "lightpostlighting", mLightPostLighting),
        TW_FLAG("TileEngine", "ShotsLighting", "shotslightning", mShotsLighting),
        TW_FLAG("TileEngine", "Mirrors", "mirrors", mMirrors),
        TW_FLAG("Characters", "CastShadows", "charactercastshadows", mCharacterCastShadows),
        TW_FLAG("Characters", "ReceiveShadows", "characterreceiveshadows", mCharacterReceiveShadows),
    };
    count = sizeof(kFlags) / sizeof(kFlags[0]);
    return kFlags;
}
#undef TW_FLAG
