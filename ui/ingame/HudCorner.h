#pragma once

class Container;

// A face of the HUD's bottom-right corner with its text block above it: the
// two show and hide together, and stay hidden while the HUD hides the face.
class HudCorner
{
public:
    void Show(bool show);
    void SetHidden(bool hidden);
    bool IsVisible() const;
    bool IsBuilt() const { return mFaceRoot != nullptr; }
    Container* GetInfoRoot() const { return mInfoRoot; }

protected:
    bool mHidden = false;
    Container* mFaceRoot = nullptr;
    Container* mInfoRoot = nullptr;
};
