/*
 * Draws the inspector's lines and turns clicks into folding. The inspector fills mLines and
 * mLineColors from outside; drawing only reads them. A click on a line in the group colour adds
 * its name to the shared set or removes it, and the text changes when the inspector next fills the
 * lines.
 */
#include "game/characters/CharacterInspectorView.h"

#include "engine/ui/Font.h"
#include "engine/ui/FontManager.h"

const VX::RenderColor CharacterInspectorView::kGroupColour(255, 0, 0, 255);
const VX::RenderColor CharacterInspectorView::kPlainColour(255, 255, 255, 255);

namespace
{
bool SameColour(const VX::RenderColor& a, const VX::RenderColor& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}
} // namespace

// mLineCount sizes both vectors, so it must stay declared before them. A height of 441 gives 29
// lines with 6 pixels left over.
CharacterInspectorView::CharacterInspectorView(Container* parent, int height, std::set<std::string>* expanded)
    : VX::Widget(parent), mFont(FontManager::GetFont("Arial", 14, false, false)),
      mLineCount(height > 0 ? height / kLineHeight : 0), mLines(size_t(mLineCount)),
      mLineColors(size_t(mLineCount), kPlainColour), mExpanded(expanded)
{
}

CharacterInspectorView::~CharacterInspectorView()
{
    if (mFont)
        FontManager::ReleaseFont(mFont);
}

void CharacterInspectorView::Draw(int x, int y)
{
    VX::Widget::Draw(x, y);
    if (!mFont)
        return;
    mFont->BeginText();
    for (int i = 0; i < mLineCount; ++i)
        mFont->DrawText(x, y + kLineHeight * i, mLines[size_t(i)], mLineColors[size_t(i)]);
    mFont->FlushText();
}

void CharacterInspectorView::OnMouseUp(int button, int x, int y)
{
    (void)button;
    (void)x;
    // The panel is seldom a whole number of lines high: the last pixels, and
    // anything above the view, lie outside every line.
    if (y < 0)
        return;
    const int i = y / kLineHeight;
    if (i >= mLineCount || !mExpanded)
        return;
    const std::string& line = mLines[size_t(i)];
    if (!SameColour(mLineColors[size_t(i)], kGroupColour) || line.empty())
        return;
    // Drops the leading + or - that the inspector writes, leaving the bare name it looks up in the
    // set.
    const std::string name = line.substr(1);
    if (mExpanded->erase(name) == 0)
        mExpanded->insert(name);
}
