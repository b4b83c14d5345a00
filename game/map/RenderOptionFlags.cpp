/*
 * Fills the shared drawing options from an ini file. A table ties each on/off switch to its
 * section, key and member, and one loop reads them all; the numeric options follow one by one.
 */
#include "game/map/RenderOptionFlags.h"

#include "engine/core/IniFile.h"

RenderOptionFlags gRenderOptionFlags;

void RenderOptionFlags::Read(VX::IniFile& file)
{
    struct Flag
    {
        const char* mSection;
        const char* mKey;
        // A pointer to member, so the static table can name a field without holding an object; the
        // loop applies it to this.
        bool RenderOptionFlags::*mMember;
    };
    static const Flag kFlags[] = {
        {"Global", "Shadows", &RenderOptionFlags::mShadows},
        {"Global", "NightShadows", &RenderOptionFlags::mNightShadows},
        {"TileEngine", "BuildingCastShadows", &RenderOptionFlags::mBuildingCastShadows},
        {"TileEngine", "BuildingReceiveShadows", &RenderOptionFlags::mBuildingReceiveShadows},
        {"TileEngine", "TreeCastShadows", &RenderOptionFlags::mTreeCastShadows},
        {"Characters", "CastShadows", &RenderOptionFlags::mCharacterCastShadows},
        {"Characters", "ReceiveShadows", &RenderOptionFlags::mCharacterReceiveShadows},
        {"TileEngine", "AccessoriesCastShadows", &RenderOptionFlags::mAccessoriesCastShadows},
        {"TileEngine", "LightPostLighting", &RenderOptionFlags::mLightPostLighting},
        {"TileEngine", "ShotsLighting", &RenderOptionFlags::mShotsLighting},
        {"TileEngine", "Mirrors", &RenderOptionFlags::mMirrors},
    };
    // The fallback of 1 turns a switch on when its key is absent; a stored 0 or negative number
    // turns it off.
    for (const Flag& flag : kFlags)
        this->*flag.mMember = file.GetIntValue(flag.mSection, flag.mKey, 1) > 0;
    mParticleQuotient = file.GetFloatValue("Particles", "Quotient", 1.0f);
    mGamma = file.GetFloatValue("Display", "Gamma", 1.0f);
    mBrightness = file.GetFloatValue("Display", "Brightness", 0.0f);
    mTextureResolution = file.GetIntValue("Textures", "Resolution", 1);
}
