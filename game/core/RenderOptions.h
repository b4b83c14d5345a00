#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace VX
{
class IniFile;
}

// The display and detail settings of "config/renderoptions.ini": which shadows
// and lights are drawn, mirrors, texture resolution, particle density, gamma and
// brightness. The city map, the characters and the shot effects read the flags
// while they draw; the option screens and "render.setrenderoptions" change them.
// The file stays open from Init to Destroy and is written only when something
// changed.
class RenderOptions
{
public:
    // Reads and applies the file, registers the console command.
    void Init();
    // Writes every value into the file when something changed since the last save.
    void Save();
    // Saves, then closes the file.
    void Destroy();

    void SetShadows(bool on) { SetFlag(mShadows, on); }
    void SetNightShadows(bool on) { SetFlag(mNightShadows, on); }
    void SetBuildingCastShadows(bool on) { SetFlag(mBuildingCastShadows, on); }
    void SetBuildingReceiveShadows(bool on) { SetFlag(mBuildingReceiveShadows, on); }
    void SetTreeCastShadows(bool on) { SetFlag(mTreeCastShadows, on); }
    void SetAccessoriesCastShadows(bool on) { SetFlag(mAccessoriesCastShadows, on); }
    void SetLightPostLighting(bool on) { SetFlag(mLightPostLighting, on); }
    void SetShotsLighting(bool on) { SetFlag(mShotsLighting, on); }
    void SetMirrors(bool on) { SetFlag(mMirrors, on); }
    void SetCharacterCastShadows(bool on) { SetFlag(mCharacterCastShadows, on); }
    void SetCharacterReceiveShadows(bool on) { SetFlag(mCharacterReceiveShadows, on); }
    // Clamped to 0..1 and handed to the particle systems.
    void SetParticleQuotient(float quotient);
    // 1 full, 2 half, 4 quarter size; models loaded afterwards take the textures
    // of that size, any other value the full ones.
    void SetTextureResolution(int resolution);
    void SetGamma(float gamma);
    void SetBrightness(float brightness);

    bool GetShadows() const { return mShadows; }
    bool GetNightShadows() const { return mNightShadows; }
    bool GetBuildingCastShadows() const { return mBuildingCastShadows; }
    bool GetBuildingReceiveShadows() const { return mBuildingReceiveShadows; }
    bool GetTreeCastShadows() const { return mTreeCastShadows; }
    bool GetCharacterCastShadows() const { return mCharacterCastShadows; }
    bool GetCharacterReceiveShadows() const { return mCharacterReceiveShadows; }
    bool GetAccessoriesCastShadows() const { return mAccessoriesCastShadows; }
    bool GetLightPostLighting() const { return mLightPostLighting; }
    bool GetShotsLighting() const { return mShotsLighting; }
    bool GetMirrors() const { return mMirrors; }
    float GetParticleQuotient() const { return mParticleQuotient; }
    int GetTextureResolution() const { return mTextureResolution; }
    float GetGamma() const { return mGamma; }
    float GetBrightness() const { return mBrightness; }
    bool IsDirty() const { return mDirty; }

    // The 256 entries of the gamma ramp (the same for red, green and blue).
    static void BuildGammaRamp(float gamma, float brightness, uint16_t ramp[256]);
    // "render.setrenderoptions": changes one value, or prints the usage.
    void OnCommand(const std::string& arguments);
    // The option names sorted, as the usage lists and the completion offers them.
    const std::vector<std::string>& GetOptionNames() const { return mOptionNames; }

private:
    friend struct RenderOptionsTable;

    void SetFlag(bool& flag, bool on)
    {
        flag = on;
        mDirty = true;
    }
    void ApplyGammaRamp() const;
    bool* FindFlag(const std::string& name);
    void PrintUsage() const;

    bool mDirty = false;
    bool mShadows = true;
    bool mNightShadows = true;
    bool mBuildingCastShadows = true;
    bool mBuildingReceiveShadows = true;
    bool mTreeCastShadows = true;
    bool mCharacterCastShadows = true;
    bool mCharacterReceiveShadows = true;
    bool mAccessoriesCastShadows = true;
    bool mLightPostLighting = true;
    bool mShotsLighting = true;
    bool mMirrors = true;
    float mParticleQuotient = 1.0f;
    int mTextureResolution = 1;
    float mGamma = 1.0f;
    float mBrightness = 0.0f;
    VX::IniFile* mIniFile = nullptr;
    std::vector<std::string> mOptionNames;
};

// The program's one set of options.
extern RenderOptions gRenderOptions;
