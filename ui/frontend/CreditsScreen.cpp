/*
 * Builds the credits over the front end, then drives a slideshow and a rising roll of text from
 * repeated calls of Update. Init loads the pictures and the ini list, lays each line out as a
 * label in the roll and derives the roll's speed from its length. Update steps the slideshow
 * through its states and moves the roll by elapsed time, so neither depends on the frame rate.
 * Destroy undoes Init and changes the music again.
 */
#include "ui/frontend/CreditsScreen.h"

#include <cstdio>
#include <string>

#include "engine/core/FileManager.h"
#include "engine/core/IniFile.h"
#include "engine/core/Input.h"
#include "engine/core/Sound.h"
#include "engine/core/System.h"
#include "engine/core/Timer.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Container.h"
#include "engine/ui/Label.h"
#include "engine/ui/ScrollArea.h"
#include "game/core/ImageRect.h"
#include "game/core/LocaleTable.h"
#include "ui/frontend/MainMenu.h"
#include "ui/frontend/UILayers.h"

namespace
{
const int kKeyEscape = 1;
const std::string kPictureFolder = "data/user_interface/credits/";
const VX::RenderColor kBlack(0, 0, 0, 255);
const VX::RenderColor kClear(0, 0, 0, 0);
const VX::RenderColor kCream(230, 235, 200, 255);

// Takes every key and click of the front end while the credits run; only
// Escape does anything.
class CreditsRoot : public Container
{
public:
    explicit CreditsRoot(Container* parent) : Container(parent, false) {}
    void OnMouseDown(int, int, int) override {}
    void OnKeyDown(int key, bool, bool, bool) override
    {
        // Leaving deletes this root: nothing may touch it afterwards.
        if (key == kKeyEscape)
            CreditsScreen::Leave();
    }
};

// Without a timer the time stands at 0, so the slides and the roll stay where they are.
double Now()
{
    return VX::gTimer ? VX::gTimer->GetTime() : 0.0;
}

// Places one line at height y inside the roll and hands the label to the caller, who keeps it in
// mLines for Destroy to delete.
Label* MakeLine(Container* roll, const std::string& text, const char* font, int size, int width, int lineHeight,
                int y)
{
    Label* label = new Label(roll);
    label->SetFont(font, size, 0, kBlack);
    label->SetText(text);
    label->SetSize(width, lineHeight);
    label->SetAlignment(1);
    label->SetColor(kClear);
    label->SetTextColor(kCream);
    label->Disable();
    roll->SetChildPosition(label, 0, y, -10);
    return label;
}
} // namespace

CreditsScreen::CreditsScreen()
    : mRoot(nullptr), mBackdrop(nullptr), mPicture(nullptr), mRoll(nullptr), mHint(nullptr), mSpeedReference(0.0f),
      mRollPosition(0.0f), mRiseSpeed(0.0f), mStateStart(0.0), mLastFrameTime(0.0), mPictureIndex(0),
      mSlideState(-1)
{
}

CreditsScreen::~CreditsScreen()
{
    Destroy();
}

// A second call while the screen stands does nothing, so its widgets are not built twice; Destroy
// must come first to switch lists.
void CreditsScreen::Init(bool handles)
{
    if (mRoot || !gFrontEndLayer)
        return;
    int W = 0, H = 0;
    gFrontEndLayer->GetSize(&W, &H);
    // The pointer is not drawn while the credits run.
    if (VX::gSystem)
        VX::gSystem->SetMouseScale(0.0f);

    std::vector<std::string> files;
    FileManager::GetFileList(kPictureFolder, files, false);
    for (const std::string& file : files)
    {
        // A bare name such as a.png gets the folder in front; a name that already holds a slash is
        // taken as a full path.
        const std::string path = file.find('/') == std::string::npos ? kPictureFolder + file : file;
        mPictures.push_back(new ImageRect(path, 0, 0, 512, 512));
    }

    mRoot = new CreditsRoot(gFrontEndLayer);
    mRoot->SetSize(W, H);
    gFrontEndLayer->SetChildPosition(mRoot, 0, 0, -1);
    gFrontEndLayer->SetCapture(mRoot);

    mBackdrop = new VX::Widget(mRoot);
    mBackdrop->SetRelativeSize(1.0f, 1.0f);
    mBackdrop->SetColor(kBlack);
    mRoot->SetChildPosition(mBackdrop, 0, 0, 0);

    mHint = new Label(mRoot);
    mHint->SetFont("Impact", 19, 0, kBlack);
    mHint->SetText(LocaleTable::Get().GetText("Press ESC to return to the menu", 7));
    mHint->SetTextColor(VX::RenderColor(255, 255, 255, 60));
    mHint->SetColor(kClear);
    int hintWidth = 0, hintHeight = 0;
    mHint->GetTextSize(&hintWidth, &hintHeight);
    mHint->SetSize(hintWidth, hintHeight);
    // At the bottom right: the menu bar stays over the credits, and at the
    // top the hint lay over its OPTIONS button on narrow screens.
    mRoot->SetChildPosition(mHint, W - hintWidth - 30, H - hintHeight - 10, -2);

    mPicture = new VX::Widget(mRoot);
    mPicture->SetRelativeSize(0.5f, 0.5f);
    mRoot->SetChildRelativePosition(mPicture, 0.08f, 0.25f, -2);
    mPicture->Disable();
    mPicture->SetVisible(false);
    mPicture->SetColor(VX::RenderColor(255, 255, 255, 0));
    mPictureIndex = 0;
    ShowPictureImage();

    mRoll = new ScrollArea(mRoot);
    mRoot->SetChildRelativePosition(mRoll, 0.5f, 0.25f, -2);
    const int viewWidth = int(float(W) * 0.5f);
    const int viewHeight = int(float(H) * 0.5f);
    mRoll->SetViewSize(viewWidth, viewHeight);
    mRoll->Disable();
    mRoll->ResetScroll();

    const bool tall = H > 1000;
    const int titleSize = tall ? 18 : 15;
    const int lineSize = tall ? 23 : 19;
    const int lineHeight = tall ? 24 : 20;
    LocaleTable& texts = LocaleTable::Get();
    // Counts text lines, blank ones included. With 20-pixel lines, a first section of three names
    // has its title at 20 and its names at 40, 60 and 80; row is then 4, the two blank lines make
    // it 6, and the next title lands at 140.
    int row = 0;
    VX::IniFile* list =
        VX::IniFile::Open(handles ? "data/text/credits/handlecredits.ini" : "data/text/credits/credits.ini", false);
    if (list)
    {
        list->SetupSectionIteration();
        for (std::string section = list->NextSection(); !section.empty(); section = list->NextSection())
        {
            std::string title = list->GetValue(section, "Title", "");
            if (!handles)
                title = texts.GetText(title, 17);
            mLines.push_back(MakeLine(mRoll, "- " + title + " -", "Times New Roman", titleSize, viewWidth,
                                      lineHeight, (row + 1) * lineHeight));
            ++row;
            int y = (row + 1) * lineHeight;
            // Names are numbered from 0 without gaps: with Name0, Name1 and Name3 the section ends
            // after two lines.
            for (int n = 0;; ++n)
            {
                char key[24];
                std::snprintf(key, sizeof key, "Name%d", n);
                std::string line = list->GetValue(section, key, "");
                if (line.empty())
                    break;
                if (!handles)
                    line = texts.GetText(line, 17);
                mLines.push_back(MakeLine(mRoll, line, "Impact", lineSize, viewWidth, lineHeight, y));
                ++row;
                y += lineHeight;
            }
            row += 2;
        }
    }
    VX::IniFile::Close(list);

    const int contentHeight = row * lineHeight;
    mRoll->SetSize(viewWidth, contentHeight);
    // Positions and speed are in units of the excess, the part of the roll that does not fit its
    // view. For H 768, a view of 384 and 1920 pixels of text the excess is 1536: the roll starts
    // at -0.25, one view height short of the top position, and rises 0.025 a second, which is 38.4
    // pixels or a twentieth of the screen height.
    const float excess = float(contentHeight - viewHeight);
    if (excess > 0.0f)
    {
        mSpeedReference = float(viewHeight) / excess;
        mRollPosition = -mSpeedReference;
        mRiseSpeed = 0.05f * float(H) / excess;
    }
    else
    {
        // A roll that fits its view has nowhere to rise to: it stands at the top.
        mSpeedReference = 0.0f;
        mRollPosition = 0.0f;
        mRiseSpeed = 0.0f;
    }
    mRoll->SetScrollPosition(mRollPosition);
    // The first Update sets both clocks in this state, so the time spent loading does not count as
    // fade or as movement.
    mSlideState = -1;

    Sound::PlayMusic("data/streams/gameover.ogg", true, false, 0);
    VX::System::CPrint("CreditsScreen::Init(): the credits roll");
}

void CreditsScreen::Leave()
{
    VX::System::CPrint("CreditsScreen::Leave(): back to the profile menu");
    if (gFrontEndLayer)
        gFrontEndLayer->SetCapture(nullptr);
    MainMenu::PrePlayButtonCallback(MainMenu::BTN_PROFILE, 0);
}

void CreditsScreen::Update()
{
    if (!mRoot)
        return;
    if (gInput && gInput->IsKeyDown(kKeyEscape))
    {
        // Leaving deletes this screen.
        Leave();
        return;
    }
    mPicture->SetVisible(true);
    const double now = Now();
    const double e = now - mStateStart;
    auto enter = [this, now](int state) {
        mSlideState = state;
        mStateStart = now;
    };
    // -1 is the start, 0 the fade-in, 1 the hold, 2 the fade-out, 3 the change of picture. A
    // picture takes a quarter second, seven seconds and a quarter second again, plus the frames
    // spent on the changes.
    switch (mSlideState)
    {
    case -1:
        enter(0);
        mLastFrameTime = now;
        break;
    case 0:
        // Leaving past 0.25 keeps the alpha below within a byte: 0.125 seconds gives 127, 0.25
        // gives 255.
        if (e > 0.25)
        {
            mPicture->SetColor(VX::RenderColor(255, 255, 255, 255));
            enter(1);
        }
        else
            mPicture->SetColor(VX::RenderColor(255, 255, 255, (unsigned char)int(4.0 * e * 255.0)));
        break;
    case 1:
        if (e > 7.0)
            enter(2);
        break;
    case 2:
        if (e > 0.25)
        {
            mPicture->SetColor(VX::RenderColor(255, 255, 255, 0));
            enter(3);
        }
        else
            mPicture->SetColor(VX::RenderColor(255, 255, 255, (unsigned char)int((1.0 - 4.0 * e) * 255.0)));
        break;
    case 3:
        // The check keeps the remainder from dividing by zero. With three pictures index 2 goes
        // back to 0; a single picture fades out and in again.
        if (!mPictures.empty())
        {
            mPictureIndex = int((size_t(mPictureIndex) + 1) % mPictures.size());
            ShowPictureImage();
        }
        enter(0);
        break;
    default:
        break;
    }

    mRollPosition += float(now - mLastFrameTime) * mRiseSpeed;
    // Starts over a view and a quarter past the position that shows the end: with a reference of
    // 0.25 the limit is 1.3125 and the restart is at -0.25.
    if (mRiseSpeed > 0.0f && mRollPosition > 1.25f * mSpeedReference + 1.0f)
        mRollPosition = -mSpeedReference;
    mRoll->SetScrollPosition(mRollPosition);
    mLastFrameTime = now;
}

// An index outside the list leaves the widget as it is, which covers an empty picture folder.
void CreditsScreen::ShowPictureImage()
{
    if (mPictureIndex < 0 || size_t(mPictureIndex) >= mPictures.size())
        return;
    ImageRect* image = mPictures[size_t(mPictureIndex)];
    mPicture->SetTexture(image->mTexture);
    if (image->mTexture)
    {
        mPicture->SetTextureRect(image->mX, image->mY, image->mX + image->mWidth, image->mY + image->mHeight);
        mPicture->SetTextureMode(5);
    }
}

// The root check makes a second call, such as the destructor's after an explicit one, do nothing;
// without it the music would start again.
void CreditsScreen::Destroy()
{
    if (!mRoot)
        return;
    if (VX::gSystem)
        VX::gSystem->SetMouseScale(1.0f);
    // The picture lets go of the texture before the images are deleted.
    if (mPicture)
        mPicture->SetTexture(nullptr);
    for (ImageRect* image : mPictures)
        delete image;
    mPictures.clear();
    for (Label* line : mLines)
        delete line;
    mLines.clear();
    delete mPicture;
    mPicture = nullptr;
    delete mRoll;
    mRoll = nullptr;
    delete mHint;
    mHint = nullptr;
    delete mBackdrop;
    mBackdrop = nullptr;
    // Only this screen's own capture is released; one taken by another widget meanwhile stays.
    if (gFrontEndLayer && gFrontEndLayer->GetCapture() == mRoot)
        gFrontEndLayer->SetCapture(nullptr);
    delete mRoot;
    mRoot = nullptr;
    Sound::PlayMusic("data/streams/preplay.ogg", true, true, 0);
}
