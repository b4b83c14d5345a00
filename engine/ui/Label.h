#pragma once

#include <string>

#include "engine/ui/Widget.h"

class Font;

// A widget that draws one string through a bitmap font and sizes itself to it.
class Label : public VX::Widget
{
public:
    enum EAlignment
    {
        ALIGN_CENTER_H = 1, // only without ALIGN_WRAP
        ALIGN_CENTER_V = 2,
        ALIGN_WRAP = 4,     // break the text into lines within the width
        ALIGN_CLIP = 8,     // draw only the prefix that fits the width
    };

    explicit Label(Container* parent);
    ~Label() override;

    void Draw(int x, int y) override;

    virtual void SetText(const std::string& s);
    const std::string& GetText() const { return mText; }
    // The text as set, before any truncation to a width.
    const std::string& GetFullText() const { return mFullText; }
    // Keeps the previous font when the requested one cannot be had.
    void SetFont(const std::string& name, int size, int outlineWidth, const VX::RenderColor& outlineColour);
    Font* GetFont() const { return mFont; }
    void SetAlignment(int flags) { mAlignment = flags; }
    int GetAlignment() const { return mAlignment; }
    // The size SetText would give the current text.
    void GetTextSize(int* width, int* height);
    // Needs a font; 0 without one.
    int GetTextWidth();
    // Shortens the shown text from the full text until it fits, then appends
    // the suffix; the full text is kept so a wider call restores more of it.
    void TruncateToWidth(int maxWidth, std::string suffix);

protected:
    // Sets the shown text and sizes the widget to it, leaving the full text.
    void SetShownText(const std::string& s);

    std::string mText;
    std::string mFullText;
    Font* mFont;
    int mAlignment;
};
