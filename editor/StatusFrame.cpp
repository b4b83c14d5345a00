/*
 * Builds a strip of widgets on the root container and shows a timed message in it. Show stores the
 * text with a hide time taken from the engine timer, and Update, called regularly, clears it once
 * that time is past. The text is kept apart from the label, so a message shown before Create
 * appears once the label is built.
 */
#include "editor/StatusFrame.h"

#include "editor/EditorStyle.h"
#include "engine/core/Timer.h"
#include "engine/render/TextureManager.h"
#include "engine/ui/Container.h"
#include "engine/ui/Label.h"

namespace
{
const int kStripWidth = 859;
const int kStripHeight = 18;
} // namespace

StatusFrame::~StatusFrame()
{
    Destroy();
}

StatusFrame& StatusFrame::Get()
{
    static StatusFrame frame;
    return frame;
}

double StatusFrame::Now()
{
    // Without an engine timer the clock stands at 0, so a message with a positive duration stays.
    return VX::gTimer ? VX::gTimer->GetTime() : 0.0;
}

void StatusFrame::Create()
{
    Destroy();
    mTexture = VX::gTextureManager ? VX::gTextureManager->LoadTexture("data/user_interface/editor/statusframe.dds")
                                   : nullptr;
    if (!gRootContainer)
        return;
    int rootWidth = 0, rootHeight = 0;
    gRootContainer->GetSize(&rootWidth, &rootHeight);
    const int margin = gEditorStyle.bottomMargin;
    mContainer = new Container(gRootContainer, true);
    mContainer->SetSize(kStripWidth, kStripHeight);
    // Measured up from the root's bottom edge: a height of 768 and a margin of 10 put the top at
    // 768 - 10 - 18 = 740.
    gRootContainer->SetChildPosition(mContainer, margin, rootHeight - margin - kStripHeight, -3);

    mImage = new VX::Widget(mContainer);
    mImage->SetRelativeSize(1.0f, 1.0f);
    mContainer->SetChildPosition(mImage, 0, 0, -1);
    mImage->SetColor(VX::RenderColor(255, 255, 255, 255));
    if (mTexture)
    {
        mImage->SetTexture(mTexture);
        mImage->SetTextureRect(0, 0, 896, kStripHeight);
    }

    mLabel = new Label(mContainer);
    mLabel->SetFont(gEditorStyle.fontName, gEditorStyle.fontSize, 0, VX::RenderColor(0, 0, 0, 255));
    mLabel->SetTextColor(gEditorStyle.textColour);
    mLabel->SetColor(VX::RenderColor(0, 0, 0, 0));
    mLabel->SetSize(kStripWidth - 12, kStripHeight);
    // Centres the line: a font size of 12 leaves (18 - 12) / 2 = 3 above it.
    mContainer->SetChildPosition(mLabel, 6, (kStripHeight - gEditorStyle.fontSize) / 2, -2);
    mLabel->SetText(mText);
}

void StatusFrame::Destroy()
{
    // The children go before their container, and the texture after the image that shows it.
    delete mImage;
    mImage = nullptr;
    delete mLabel;
    mLabel = nullptr;
    delete mContainer;
    mContainer = nullptr;
    if (mTexture && VX::gTextureManager)
        VX::gTextureManager->DestroyTexture(mTexture);
    mTexture = nullptr;
}

void StatusFrame::Show(const std::string& text, double seconds)
{
    mText = text;
    if (mLabel)
        mLabel->SetText(text);
    mHideTime = Now() + seconds;
}

void StatusFrame::Update()
{
    // A message shown at 5 for 10 seconds lasts up to and including 15.
    if (Now() <= mHideTime || mText.empty())
        return;
    mText.clear();
    if (mLabel)
        mLabel->SetText(std::string());
}

void StatusFrame::SetVisible(bool visible)
{
    if (mContainer)
        mContainer->SetVisible(visible);
}

const std::string& StatusFrame::GetText() const
{
    return mText;
}
