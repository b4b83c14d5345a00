#include "ui/ingame/TelephonePortrait.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/core/Timer.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Container.h"
#include "engine/ui/Label.h"
#include "game/sim/DeterministicRandom.h"
#include "game/core/ImageRect.h"
#include "game/core/LocaleTable.h"
#include "game/missions/EventEngine.h"
#include "game/missions/MissionManager.h"
#include "game/players/LocalPlayer.h"
#include "ui/frontend/FontTable.h"
#include "ui/frontend/IconTextureHandler.h"
#include "ui/frontend/SafeDelete.h"
#include "ui/frontend/UILayers.h"
#include "ui/ingame/AmmoBarButton.h"
#include "ui/ingame/ResourceBar.h"

TelephonePortrait gTelephonePortrait;

namespace
{
double RealTime()
{
    return VX::gTimer != nullptr ? VX::gTimer->GetTime() : 0.0;
}

const VX::RenderColor kGold(211, 179, 88, 255);
const int kHelpTexts = 4;
const VX::RenderColor kWhite(255, 255, 255, 255);
const VX::RenderColor kBlack(0, 0, 0, 255);
const VX::RenderColor kClear(0, 0, 0, 0);

void DoNothing(Button*, void*)
{
}

int Width(VX::Texture* texture)
{
    return texture != nullptr ? texture->GetWidth() : 128;
}

int Height(VX::Texture* texture)
{
    return texture != nullptr ? texture->GetHeight() : 128;
}
} // namespace

void TelephonePortrait::Init()
{
    Destroy();
    // The face and its parts.
    if (VX::gTextureManager != nullptr)
        mFace = VX::gTextureManager->LoadTexture("data/user_interface/telephoneview/lorvanzo.png");
    mParts = new IconTextureHandler();
    mParts->AssembleTexture("data/user_interface/telephoneview/lorvanzoparts/");

    // The face's frame.
    mFaceRoot = new Container(gHudLayer, true);
    mFaceRoot->SetSize(Width(mFace), Height(mFace));
    mFaceRoot->SetColor(kClear);
    if (gHudLayer != nullptr)
        gHudLayer->SetChildPosition(mFaceRoot, -Width(mFace), -Height(mFace), 0);
    // Resting the pointer on the face says who he is and where he waits.
    AmmoBarButton* face = new AmmoBarButton(mFaceRoot);
    face->mHint = LocaleTable::Get().GetText(
        "Your boss - Talk to him at his desk in your safehouse (press H to look there)", kHelpTexts);
    mFaceButton = face;
    mFaceButton->SetRelativeSize(1.0f, 1.0f);
    mFaceButton->SetColor(kWhite);
    mFaceButton->SetTexture(mFace);
    mFaceButton->SetCallback(&DoNothing, nullptr);
    mFaceRoot->SetChildPosition(mFaceButton, 0, 0, 0);

    // The eyes, which blink.
    mLeftEye = new VX::Widget(mFaceRoot);
    mRightEye = new VX::Widget(mFaceRoot);
    mLeftEye->SetSize(16, 16);
    mRightEye->SetSize(16, 16);
    mLeftEye->SetColor(kWhite);
    mRightEye->SetColor(kWhite);
    mFaceRoot->SetChildPosition(mLeftEye, 41, 32, -2);
    mFaceRoot->SetChildPosition(mRightEye, 61, 32, -2);
    ShowEye(mLeftEye, 'l', 1);
    ShowEye(mRightEye, 'r', 1);

    // The information lines, placed by the screen's size.
    int screenWidth = 1024, screenHeight = 768;
    if (gRenderer != nullptr)
        gRenderer->GetScreenSize(&screenWidth, &screenHeight);
    else if (gHudLayer != nullptr)
        gHudLayer->GetSize(&screenWidth, &screenHeight);
    mInfoRoot = new Container(gHudLayer, true);
    mInfoRoot->SetSize(screenWidth, kInfoHeight);
    mInfoRoot->SetColor(kClear);
    if (gHudLayer != nullptr)
        gHudLayer->SetChildPosition(mInfoRoot, -20 - screenWidth, -Height(mFace) - kInfoHeight, 0);

    // One label per line.
    for (int k = 0; k < kLines; ++k)
    {
        Label* line = new Label(mInfoRoot);
        // A dark rim keeps the gold letters readable over a light street.
        ApplyFontStyle(line, "TelephoneView*InfoLine", 2, kBlack);
        line->SetText("");
        line->SetAlignment(0);
        line->SetTextColor(kWhite);
        line->SetColor(kClear);
        mInfoRoot->SetChildPosition(line, 0, 64 + 16 * k, 0);
        mLines[k] = line;
    }

    // The eyes open.
    mLeftEye->SetVisible(true);
    mRightEye->SetVisible(true);
    mLastEyeChange = RealTime();
    mBlinking = false;
    Show(true);
}

void TelephonePortrait::Destroy()
{
    for (Label*& line : mLines)
        SafeDelete(line);
    SafeDelete(mLeftEye);
    SafeDelete(mRightEye);
    SafeDelete(mFaceButton);
    SafeDelete(mFaceRoot);
    SafeDelete(mInfoRoot);
    if (mParts != nullptr)
        mParts->ReleaseTextures();
    SafeDelete(mParts);
    if (mFace != nullptr && VX::gTextureManager != nullptr)
        VX::gTextureManager->DestroyTexture(mFace);
    mFace = nullptr;
}

void TelephonePortrait::ShowEye(VX::Widget* eye, char side, int number)
{
    char name[4];
    std::snprintf(name, sizeof name, "%c%d", side, number);
    std::snprintf(side == 'l' ? mLeftIcon : mRightIcon, 4, "%s", name);
    ImageRect* icon = mParts != nullptr ? mParts->GetIcon(name) : nullptr;
    if (icon != nullptr)
        icon->ApplyTo(eye);
}

void TelephonePortrait::Update()
{
    if (mFaceRoot == nullptr)
        return;
    // Only this machine shows the face: its blinks draw the local
    // generator, never one of the lockstep's.
    const double now = RealTime();
    if (mBlinking)
    {
        if (now - mLastEyeChange > kBlinkLength)
        {
            ShowEye(mLeftEye, 'l', 1);
            ShowEye(mRightEye, 'r', 1);
            mBlinking = false;
            mLastEyeChange = now;
        }
    }
    else
    {
        const double wait = 12.0 + static_cast<double>(mBlinkRandom.NextInt() % 5u);
        if (now - mLastEyeChange > wait)
        {
            mLastEyeChange = now;
            const int left = static_cast<int>(mBlinkRandom.NextInt() & 3u) + 1;
            ShowEye(mLeftEye, 'l', left);
            const int right = static_cast<int>(mBlinkRandom.NextInt() & 3u) + 1;
            ShowEye(mRightEye, 'r', right);
            mBlinking = true;
        }
    }

    // The lines tell the local family's mission.
    EventEngine* mission =
        gHumanPlayer != nullptr ? gMissionManager.getMission(gHumanPlayer->GetFamilyIndex()) : nullptr;
    if (mInfoRoot == nullptr || !mInfoRoot->IsVisible() || mission == nullptr)
        return;
    const std::string* lines = mission->GetDescription();
    int width = 0, height = 0;
    mInfoRoot->GetSize(&width, &height);
    int rootX = 0, rootY = 0;
    if (gHudLayer != nullptr)
        gHudLayer->GetChildPosition(mInfoRoot, &rootX, &rootY);
    // The lines end at the root's right edge, or left of the resource bar's
    // column where it comes down beside them, so that no counter lies under
    // their words.
    int right = width;
    Container* bar = ResourceBar::GetRoot();
    if (bar != nullptr && bar->IsVisible() && gHudLayer != nullptr)
    {
        int bx = 0, by = 0, bw = 0, bh = 0;
        gHudLayer->GetChildPosition(bar, &bx, &by);
        bar->GetSize(&bw, &bh);
        const int top = rootY + 80, bottom = rootY + 80 + 16 * kLines + 4;
        if (by < bottom && by + bh > top && bx - rootX < right)
            right = bx - rootX - 6;
    }
    for (int k = 0; k < kLines; ++k)
    {
        mLines[k]->SetTextColor(kGold);
        mLines[k]->SetText(lines[k]);
        // Measured from the text itself: the label's size may still be the
        // last text's.
        int lineWidth = 0, lineHeight = 0;
        mLines[k]->GetTextSize(&lineWidth, &lineHeight);
        mLines[k]->SetSize(lineWidth, lineHeight);
        mInfoRoot->SetChildPosition(mLines[k], std::max(0, right - lineWidth), 80 + 16 * k, 0);
    }
}
