/*
 * Draws one profile card: a border, a hero picture, five rows of caption and value, a close button
 * and a clear button over the whole card. The constructor only clears the pointers; Init loads the
 * images and creates the widgets, after which the owner fills the rows and sets the hero. SetState
 * picks the border for idle, pointer over or selected, and the mouse handlers move between the
 * first two only. Destroy can run more than once, as the destructor calls it again.
 */
#include "ui/frontend/ProfileStatsView.h"

#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "game/core/ImageRect.h"
#include "game/core/UISounds.h"
#include "game/core/LocaleTable.h"
#include "ui/frontend/FontTable.h"
#include "ui/frontend/MenuButton.h"

namespace
{
const VX::RenderColor kLightBlue(0, 210, 255, 255);
const VX::RenderColor kGreen(0, 255, 0, 255);
const VX::RenderColor kCloseRed(150, 11, 0, 255);
const VX::RenderColor kCream(230, 235, 200, 255);
// Two thirds opaque, so an idle border looks fainter than a lit one.
const VX::RenderColor kDimWhite(255, 255, 255, 170);
const VX::RenderColor kBlack(0, 0, 0, 255);
const VX::RenderColor kClear(0, 0, 0, 0);
const char* const kFolder = "data/user_interface/preplay/profileview/";

// Takes the pointer by reference so that the caller's own field becomes null; Destroy depends on
// this when it runs twice.
template <typename T> void SafeDelete(T*& pointer)
{
    delete pointer;
    pointer = nullptr;
}
} // namespace

ProfileStatsView::ProfileStatsView(Container* parent)
    : Container(parent, true), mSelectButton(nullptr), mCloseButton(nullptr), mBorder(nullptr), mPicture(nullptr),
      mMouseOverBorderImage(nullptr), mBorderImage(nullptr), mHighlightBorderImage(nullptr), mHeroImages(),
      mCloseImage(nullptr), mCaptions(), mValues(), mSelected(false), mState(0)
{
}

ProfileStatsView::~ProfileStatsView()
{
    Destroy();
}

// Needs a card without widgets, as the fields are overwritten. The images come first because the
// close button, SetState and SetHero apply them further down.
void ProfileStatsView::Init()
{
    const std::string folder = kFolder;
    mMouseOverBorderImage = new ImageRect(folder + "profilebordermouseover.png", 0, 0, 256, 128);
    mBorderImage = new ImageRect(folder + "profileborder.png", 0, 0, 256, 128);
    mHighlightBorderImage = new ImageRect(folder + "profilehighlightborder.png", 0, 0, 256, 128);
    const char* heroes[4] = {"pic_pelno.png", "pic_tusky.png", "pic_dorsio.png", "pic_tevaro.png"};
    for (int i = 0; i < 4; ++i)
        mHeroImages[i] = new ImageRect(folder + heroes[i], 0, 0, 64, 64);
    mCloseImage = new ImageRect(folder + "profileclosewindow2.png", 0, 0, 16, 16);

    SetSize(256, 128);
    mBorder = new VX::Widget(this);
    mBorder->SetRelativeSize(1.0f, 1.0f);
    SetChildPosition(mBorder, 0, 0, 0);

    // An invisible sheet as large as the card: a click on the picture or the text selects the
    // profile as well.
    mSelectButton = new Button(this);
    mSelectButton->SetRelativeSize(1.0f, 1.0f);
    mSelectButton->SetColor(kClear);
    SetChildPosition(mSelectButton, 0, 0, -20);

    mCloseButton = new MenuButton(this, true, kCloseRed, kCream);
    mCloseButton->SetSize(16, 16);
    mCloseButton->SetColor(kCloseRed);
    mCloseImage->ApplyTo(mCloseButton);
    // Lies within the area of the select button, hence a depth of its own, -30 against -20.
    SetChildPosition(mCloseButton, 212, 18, -30);

    mPicture = new VX::Widget(this);
    mPicture->SetSize(64, 64);
    SetChildPosition(mPicture, 30, 46, -10);

    LocaleTable& texts = LocaleTable::Get();
    // Row 0 has no key because it holds the number and the profile's name; the loop treats it
    // separately.
    const char* captionKeys[5] = {nullptr, "SP Total XP:", "SP Conquests:", "SP Challenges:", "MP Wins:"};
    const char* firstValues[5] = {nullptr, "0", "0", "455/34", "34/34"};
    for (int i = 0; i < 5; ++i)
    {
        // Kind 0 makes the caption and kind 1 the value, so both labels of a row share font and
        // alignment and differ in colour.
        for (int kind = 0; kind < 2; ++kind)
        {
            Label* label = new Label(this);
            // The figures' lines come from the style table: at 15 pixels a
            // line, our face at the card's own size ran "SP Challenges:" into
            // its figures.
            if (i == 0)
                label->SetFont("Impact", 26, 0, kBlack);
            else
                ApplyFontStyle(label, "ProfileCard*Figures", 0, kBlack);
            label->SetColor(kClear);
            label->SetAlignment(0);
            label->SetTextColor(kind == 0 ? kLightBlue : kGreen);
            (kind == 0 ? mCaptions : mValues)[i] = label;
        }
        mCaptions[i]->SetText(i == 0 ? std::string("1. ") : texts.GetText(captionKeys[i], 7));
        mValues[i]->SetText(i == 0 ? texts.GetText("DEFAULT", 7) : std::string(firstValues[i]));
        // Row 0 sits at 15, the others at 46, 61, 76 and 91.
        const int y = i == 0 ? 15 : 31 + 15 * i;
        SetChildPosition(mCaptions[i], i == 0 ? 30 : 105, y, -10);
        // Measured after the text is set, as the value's place depends on it. The x chosen here
        // lasts until SetValue places the value anew; y stays.
        const int captionWidth = mCaptions[i]->GetTextWidth();
        const int valueX = i == 0 ? captionWidth + 45 : (i == 4 ? captionWidth + 115 : captionWidth + 170);
        SetChildPosition(mValues[i], valueX, y, -10);
    }

    // Both need the widgets and images made above.
    SetState(0);
    SetHero(0);
    Show();
}

// The null tests let this run on a card whose Init was never called.
void ProfileStatsView::Destroy()
{
    ImageRect** images[] = {&mMouseOverBorderImage, &mBorderImage, &mHighlightBorderImage, &mHeroImages[0],
                            &mHeroImages[1], &mHeroImages[2], &mHeroImages[3], &mCloseImage};
    // The widgets let go of the textures before the records release them.
    VX::Widget* textured[] = {mBorder, mPicture, mCloseButton};
    for (VX::Widget* widget : textured)
        if (widget)
            widget->SetTexture(nullptr);
    for (ImageRect** image : images)
        SafeDelete(*image);
    SafeDelete(mSelectButton);
    SafeDelete(mCloseButton);
    SafeDelete(mBorder);
    SafeDelete(mPicture);
    for (int i = 0; i < 5; ++i)
    {
        SafeDelete(mCaptions[i]);
        SafeDelete(mValues[i]);
    }
}

// The card keeps the size Init gave it; only its position in the parent is set.
void ProfileStatsView::PlaceIn(Container* parent, int x, int y)
{
    if (parent)
        parent->SetChildPosition(this, x, y, 0);
}

void ProfileStatsView::Show()
{
    SetVisible(true);
}

void ProfileStatsView::Hide()
{
    SetVisible(false);
}

// Ignores a row outside 0 to 4 or one not built. It doesn't move the value beside it, so for row 0
// the caption has to be set before SetValue, which measures it.
void ProfileStatsView::SetCaption(int which, const std::string& text)
{
    if (which >= 0 && which < 5 && mCaptions[which])
        mCaptions[which]->SetText(text);
}

// Row 0 places the name right after its number and shortens it if needed; the other rows are
// aligned to the right edge at 225.
void ProfileStatsView::SetValue(int which, const std::string& text)
{
    if (which < 0 || which >= 5 || !mValues[which])
        return;
    Label* value = mValues[which];
    int x = 0, y = 0;
    if (which == 0)
    {
        // The toolkit fits the kept part and then appends the suffix, so the
        // suffix's width comes off the room first: the whole name stays
        // within 140 pixels.
        value->SetText("...");
        // If "..." is 12 pixels wide, a long name keeps at most 128 and ends at 140 with the
        // suffix.
        const int suffixWidth = value->GetTextWidth();
        value->SetText(text);
        if (value->GetTextWidth() > 140)
            value->TruncateToWidth(140 - suffixWidth, "...");
        int cx = 0, cy = 0;
        GetChildPosition(mCaptions[0], &cx, &cy);
        // With the caption at 30 and 20 pixels wide, the name starts at 58, so it moves along when
        // the number grows to two digits.
        SetChildPosition(value, cx + mCaptions[0]->GetTextWidth() + 8, cy, -10);
        return;
    }
    value->SetText(text);
    // Read back only for y, which keeps the value on its row; x is worked out from the new text. A
    // value 40 pixels wide starts at 185.
    GetChildPosition(value, &x, &y);
    SetChildPosition(value, 225 - value->GetTextWidth(), y, -10);
}

// A number outside 0 to 3 leaves the picture as it was, as does a card that has no picture widget.
void ProfileStatsView::SetHero(int hero)
{
    if (hero < 0 || hero > 3 || !mPicture)
        return;
    mHeroImages[hero]->ApplyTo(mPicture);
}

// 0 is idle, 1 has the pointer over it and 2 is selected. Each case keeps mSelected in step with
// the border, and an unknown number returns before anything changes.
void ProfileStatsView::SetState(int state)
{
    switch (state)
    {
    case 0:
        ShowBorder(mBorderImage, kDimWhite);
        mSelected = false;
        break;
    case 1:
        ShowBorder(mMouseOverBorderImage, kLightBlue);
        mSelected = false;
        break;
    case 2:
        ShowBorder(mHighlightBorderImage, kLightBlue);
        mSelected = true;
        break;
    default:
        return;
    }
    mState = state;
}

// The base class is told first in any case. A selected card keeps its highlight, so passing over
// it neither changes the border nor plays the sound.
void ProfileStatsView::OnMouseEnter()
{
    Container::OnMouseEnter();
    if (!IsEnabled() || mSelected)
        return;
    SetState(1);
    UISounds::Play(1);
}

// Without the test for mSelected, moving the pointer off the current profile's card would drop its
// selection, and RefreshSelectedCard would no longer find it.
void ProfileStatsView::OnMouseLeave()
{
    Container::OnMouseLeave();
    if (!IsEnabled() || mSelected)
        return;
    SetState(0);
}

// One widget serves all three borders by swapping its image. The colour is set along with it, as
// the states differ in tint too.
void ProfileStatsView::ShowBorder(ImageRect* image, VX::RenderColor colour)
{
    if (!mBorder)
        return;
    image->ApplyTo(mBorder);
    mBorder->SetColor(colour);
}
