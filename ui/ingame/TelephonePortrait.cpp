#include "ui/ingame/TelephonePortrait.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/Timer.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Container.h"
#include "engine/ui/Font.h"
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
#include "ui/ingame/CharacterInfoPanel.h"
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

// The top of label k over the face: the last one 20 pixels and a line above
// the info root's bottom, just over the face, each one before it a line
// higher.
int LineTop(int k)
{
    return TelephonePortrait::kInfoHeight - 20 - 16 * (TelephonePortrait::kLines - 1 - k);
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
    // From the screen's left edge to 20 pixels short of its right edge.
    mInfoRoot = new Container(gHudLayer, true);
    mInfoRoot->SetSize(screenWidth - 20, kInfoHeight);
    mInfoRoot->SetColor(kClear);
    if (gHudLayer != nullptr)
        gHudLayer->SetChildPosition(mInfoRoot, 0, -Height(mFace) - kInfoHeight, 0);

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
        mInfoRoot->SetChildPosition(line, 0, LineTop(k), 0);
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
    // The root spans the screen as it is now, from its left edge to 20
    // pixels short of its right edge, whatever size the window had when the
    // face was made.
    int screenWidth = 0, screenHeight = 0;
    if (gHudLayer != nullptr)
        gHudLayer->GetSize(&screenWidth, &screenHeight);
    int width = 0, height = 0;
    mInfoRoot->GetSize(&width, &height);
    if (screenWidth > 40 && width != screenWidth - 20)
    {
        width = screenWidth - 20;
        mInfoRoot->SetSize(width, kInfoHeight);
    }
    int rootX = 0, rootY = 0;
    if (gHudLayer != nullptr)
        gHudLayer->GetChildPosition(mInfoRoot, &rootX, &rootY);
    if (rootY < 0)
        rootY += screenHeight;
    // The lines end at the root's right edge and begin at its left one, or
    // beside the HUD's panels where those come down beside them (the
    // resource bar's column on the right, the unit panel on the left), so
    // that no counter lies under their words.
    const int top = rootY + LineTop(0), bottom = rootY + LineTop(kLines - 1) + 20;
    int left = 0;
    int right = width;
    Container* beside[] = {ResourceBar::GetRoot(), gCharacterInfoPanel != nullptr ? gCharacterInfoPanel->GetRoot() : nullptr};
    for (Container* panel : beside)
    {
        if (panel == nullptr || !panel->IsVisible() || gHudLayer == nullptr)
            continue;
        int px = 0, py = 0, pw = 0, ph = 0;
        gHudLayer->GetChildPosition(panel, &px, &py);
        panel->GetSize(&pw, &ph);
        if (px < 0)
            px += screenWidth;
        if (py < 0)
            py += screenHeight;
        if (py >= bottom || py + ph <= top)
            continue;
        if (px + pw / 2 < screenWidth / 2)
            left = std::max(left, px + pw - rootX + 6);
        else
            right = std::min(right, px - rootX - 6);
    }
    // Each of the mission's lines wrapped at the words to the room between;
    // the last lines are kept when there are more than the labels.
    // Measured in the lines' own font, as they are drawn.
    Font* font = mLines[0]->GetFont();
    const auto widthOf = [font](const std::string& text) {
        return font != nullptr ? static_cast<int>(font->GetTextWidth(text) + 0.99f) : 0;
    };
    // A line never starts at the screen's very edge.
    left = std::max(left, kEdgeMargin - rootX);
    const int room = std::max(40, right - left);
    const auto wrap = [&lines, &widthOf](int measure) {
        std::vector<std::string> wrapped;
        for (int k = 0; k < 3; ++k)
        {
            if (lines[k].empty())
                continue;
            std::string line;
            size_t at = 0;
            while (at < lines[k].size())
            {
                size_t end = lines[k].find(' ', at);
                if (end == std::string::npos)
                    end = lines[k].size();
                const std::string word = lines[k].substr(at, end - at);
                const std::string longer = line.empty() ? word : line + " " + word;
                if (!line.empty() && widthOf(longer) > measure)
                {
                    wrapped.push_back(line);
                    line = word;
                }
                else
                    line = longer;
                at = end + 1;
            }
            if (!line.empty())
                wrapped.push_back(line);
        }
        return wrapped;
    };
    // The words stay near the face, in a column a person reads at a glance
    // (about half the screen), not across the whole window from its left
    // edge; only a text too long for the labels so takes the room there is.
    const int measure = std::min(room, std::max(kReadingMeasure, screenWidth / 2));
    std::vector<std::string> wrapped = wrap(measure);
    if (wrapped.size() > static_cast<size_t>(kLines) && measure < room)
        wrapped = wrap(room);
    if (wrapped.size() > static_cast<size_t>(kLines))
        wrapped.erase(wrapped.begin(), wrapped.end() - kLines);
    // The lines form one block against the right bound, each line starting
    // at the block's left edge as a person reads a paragraph.
    int widest = 0;
    for (const std::string& line : wrapped)
        widest = std::max(widest, widthOf(line));
    const int blockLeft = std::max(left, right - widest);
    // The text ends on the bottom label; the labels above it stay empty.
    const size_t first = static_cast<size_t>(kLines) - wrapped.size();
    for (int k = 0; k < kLines; ++k)
    {
        const std::string text = static_cast<size_t>(k) >= first ? wrapped[static_cast<size_t>(k) - first] : "";
        mLines[k]->SetTextColor(kGold);
        mLines[k]->SetText(text);
        // Measured from the text itself: the label's size may still be the
        // last text's.
        int lineWidth = 0, lineHeight = 0;
        mLines[k]->GetTextSize(&lineWidth, &lineHeight);
        mLines[k]->SetSize(lineWidth, lineHeight);
        mInfoRoot->SetChildPosition(mLines[k], blockLeft, LineTop(k), 0);
    }
}
