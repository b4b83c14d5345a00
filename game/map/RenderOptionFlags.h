#pragma once

namespace VX
{
class IniFile;
}

// The display and detail switches that the city map reads while it draws. The
// options screens and "render.setrenderoptions" live with the interface; they
// keep these values, which the game side can reach, up to date. Defaults are the
// ones of "config/renderoptions.ini" when it lacks a key.
struct RenderOptionFlags
{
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

    // Reads every value from its section and key; a stored flag is on when its
    // number is above 0.
    void Read(VX::IniFile& file);
};

extern RenderOptionFlags gRenderOptionFlags;
