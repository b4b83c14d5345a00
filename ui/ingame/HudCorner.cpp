/*
 * Applies one visibility, the request masked by the hidden flag, to whichever of the two roots
 * exist.
 */
#include "ui/ingame/HudCorner.h"

#include "engine/ui/Container.h"

void HudCorner::Show(bool show)
{
    const bool visible = show && !mHidden;
    if (mFaceRoot != nullptr)
        mFaceRoot->SetVisible(visible);
    if (mInfoRoot != nullptr)
        mInfoRoot->SetVisible(visible);
}

void HudCorner::SetHidden(bool hidden)
{
    mHidden = hidden;
    // Unhiding shows nothing until the next Show(true).
    if (hidden)
        Show(false);
}

bool HudCorner::IsVisible() const
{
    return mFaceRoot != nullptr && mFaceRoot->IsVisible();
}
