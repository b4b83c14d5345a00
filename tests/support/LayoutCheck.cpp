#include "tests/support/LayoutCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <typeinfo>

#include "engine/ui/Button.h"
#include "engine/ui/Container.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/Font.h"
#include "engine/ui/Label.h"
#include "engine/ui/ListBox.h"
#include "engine/ui/ProgressBar.h"
#include "engine/ui/ScrollArea.h"
#include "engine/ui/ScrollBar.h"
#include "engine/ui/Slider.h"

namespace TestSupport
{
namespace
{
struct Box
{
    int x0, y0, x1, y1;
    bool Empty() const { return x1 <= x0 || y1 <= y0; }
};

// A widget a person reads or uses, with its place on the screen.
struct Item
{
    VX::Widget* widget;
    Box box;
};

// Anti-aliased glyph edges and integer centring may spill a pixel.
const int kSlack = 1;

// The least room between two texts on one line: about a narrow space.
const int kWordGap = 3;

Box BoxOf(VX::Widget* widget, int x, int y)
{
    int w = 0, h = 0;
    widget->GetSize(&w, &h);
    return Box{x, y, x + w, y + h};
}

bool Overlap(const Box& a, const Box& b)
{
    return std::min(a.x1, b.x1) - std::max(a.x0, b.x0) > kSlack &&
           std::min(a.y1, b.y1) - std::max(a.y0, b.y0) > kSlack;
}

std::string Name(VX::Widget* widget)
{
    std::string kind = typeid(*widget).name();
    // Strip the length prefix of the mangled name: enough to tell kinds apart.
    size_t start = 0;
    while (start < kind.size() && kind[start] >= '0' && kind[start] <= '9')
        ++start;
    kind = kind.substr(start);
    if (Label* label = dynamic_cast<Label*>(widget))
        if (!label->GetFullText().empty())
            return kind + " \"" + label->GetFullText() + "\"";
    return kind;
}

std::string Where(const Box& box)
{
    char text[64];
    std::snprintf(text, sizeof(text), " at (%d, %d) %dx%d", box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0);
    return text;
}

// Controls and texts are what may not lie over each other; a plain picture
// is a backdrop.
bool IsContent(VX::Widget* widget)
{
    if (dynamic_cast<Button*>(widget) || dynamic_cast<EditBox*>(widget))
        return true;
    if (Label* label = dynamic_cast<Label*>(widget))
        return !label->GetText().empty();
    return dynamic_cast<ListBox*>(widget) || dynamic_cast<Slider*>(widget) || dynamic_cast<ScrollBar*>(widget) ||
           dynamic_cast<ProgressBar*>(widget);
}

// Where a text is drawn within its widget, as the label draws it; a widget
// with a picture, an edit box and every other control is its whole box.
Box DrawnBox(VX::Widget* widget, const Box& box)
{
    Label* label = dynamic_cast<Label*>(widget);
    if (!label || label->GetTexture() != nullptr || dynamic_cast<EditBox*>(widget) || label->GetFont() == nullptr ||
        label->GetText().empty())
        return box;
    Font* font = label->GetFont();
    const int w = box.x1 - box.x0, h = box.y1 - box.y0;
    const int alignment = label->GetAlignment();
    const bool wrap = (alignment & Label::ALIGN_WRAP) != 0;
    const int textWidth = wrap ? w : int(font->GetTextWidth(label->GetText()));
    const int textHeight = int(font->GetTextHeight(label->GetText(), w, wrap));
    int x = box.x0, y = box.y0;
    if ((alignment & Label::ALIGN_CENTER_H) && !wrap)
        x += (w - textWidth) / 2;
    // The label centres by one line's height, wrapped or not.
    const int lineHeight = int(font->GetTextHeight(label->GetText(), w, false));
    if (alignment & Label::ALIGN_CENTER_V)
        y += (h - lineHeight) / 2;
    // A line is taller than its ink: the space above the capitals and the
    // descenders' room may meet the next line's without the letters touching.
    return Box{x, y + lineHeight * 15 / 100, x + textWidth, y + textHeight - lineHeight / 10};
}

// A plain picture or box: a panel's backdrop, a frame, a strip.
bool IsPicture(VX::Widget* widget)
{
    return !IsContent(widget) && !dynamic_cast<Container*>(widget) &&
           (widget->GetTexture() != nullptr || widget->GetColor().a != 0);
}

// A button with no text and no colour draws nothing, picture or not: it is
// a hot spot over what others draw.
bool IsBare(VX::Widget* widget)
{
    Button* button = dynamic_cast<Button*>(widget);
    return button && button->GetText().empty() && button->GetColor().a == 0;
}

bool Contains(const Box& outer, const Box& inner)
{
    return inner.x0 >= outer.x0 - kSlack && inner.y0 >= outer.y0 - kSlack && inner.x1 <= outer.x1 + kSlack &&
           inner.y1 <= outer.y1 + kSlack;
}

// A bare button as large as its container makes the whole container
// clickable (a card, a row): it is the container's, not a control of its own.
bool IsClickSurface(VX::Widget* widget, Container* parent)
{
    Button* button = dynamic_cast<Button*>(widget);
    if (!IsBare(button))
        return false;
    int w = 0, h = 0, pw = 0, ph = 0, x = 0, y = 0;
    button->GetSize(&w, &h);
    parent->GetSize(&pw, &ph);
    parent->GetChildPosition(button, &x, &y);
    return x == 0 && y == 0 && w >= pw && h >= ph;
}

// A box that holds the mouse is a question or a notice when it leaves some
// of its container around it; one that fills it is a screen of its own.
bool IsBox(const Box& box, const Box& container)
{
    return box.x1 - box.x0 < container.x1 - container.x0 || box.y1 - box.y0 < container.y1 - container.y0;
}

// The relative luminance of an sRGB colour, 0 for black to 1 for white.
double Luminance(int r, int g, int b)
{
    auto linear = [](int c) {
        const double v = double(c) / 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);
}

double Contrast(double a, double b)
{
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

// Below this a text has to be puzzled out; large bold captions on a plain
// ground read well above it.
const double kLegibleContrast = 2.5;

// How far a pixel of a box's backdrop may stray, in its brightest channel,
// from the backdrop's own shade where the screen under it shows through.
const int kShowThrough = 12;
const int kFrameEdge = 8;

// The channels' distance within which a pixel is the text's own ink.
const int kInkDistance = 60;

// Where the letters of a label lie, whether or not it has a picture.
Box TextBox(Label* label, const Box& box)
{
    Font* font = label->GetFont();
    const int w = box.x1 - box.x0, h = box.y1 - box.y0;
    const int alignment = label->GetAlignment();
    const bool wrap = (alignment & Label::ALIGN_WRAP) != 0;
    const int textWidth = wrap ? w : std::min(w, int(font->GetTextWidth(label->GetText())));
    const int lineHeight = int(font->GetTextHeight(label->GetText(), w, false));
    const int textHeight = std::min(h, int(font->GetTextHeight(label->GetText(), w, wrap)));
    int x = box.x0, y = box.y0;
    if ((alignment & Label::ALIGN_CENTER_H) && !wrap)
        x += (w - textWidth) / 2;
    if (alignment & Label::ALIGN_CENTER_V)
        y += (h - lineHeight) / 2;
    return Box{x, y, x + textWidth, y + std::max(textHeight, 1)};
}

// The content widgets a sibling brings: itself, or for a container what it
// draws of its children. Sliders, scroll bars and scroll areas count whole:
// their parts move over one another by design.
class Walker
{
public:
    std::vector<LayoutFault> faults;
    const Frame* frame = nullptr;

    void Add(const std::string& text) { faults.push_back(LayoutFault{text}); }

    // Returns the content items under the widget placed at (x, y), checking
    // each container's children against one another on the way.
    std::vector<Item> Walk(VX::Widget* widget, int x, int y, bool topLevel, std::vector<Item>* covers = nullptr)
    {
        std::vector<Item> items;
        std::vector<Item> ownCovers;
        if (covers == nullptr)
            covers = &ownCovers;
        const Box box = BoxOf(widget, x, y);
        Container* container = dynamic_cast<Container*>(widget);
        const bool whole = dynamic_cast<Slider*>(widget) || dynamic_cast<ScrollBar*>(widget) ||
                           widget->GetKind() == VX::WIDGET_KIND_SCROLL_AREA;
        if (ScrollArea* area = dynamic_cast<ScrollArea*>(widget))
        {
            // What shows of it is its view, whatever its rows' length.
            int w = 0, h = 0;
            area->GetViewSize(&w, &h);
            items.push_back(Item{widget, Box{x, y, x + w, y + h}});
            return items;
        }
        if (!container || whole)
        {
            CheckWidget(widget, box);
            if ((IsContent(widget) && !IsBare(widget)) || (whole && !box.Empty()))
                items.push_back(Item{widget, DrawnBox(widget, box)});
            return items;
        }

        std::vector<std::vector<Item>> children;
        // What each child's subtree paints over what lies beneath it.
        std::vector<std::vector<Item>> childCovers;
        // A box that holds the container's mouse (a question, a notice)
        // stands over the screen on purpose; what it must do is hide it well
        // enough to be read.
        std::vector<bool> modal;
        std::vector<Box> boxes;
        std::vector<Item> pictures, texts, bare;
        for (const Container::ChildNode& node : container->GetChildren())
        {
            VX::Widget* child = node.child;
            if (!child->IsVisible() || IsClickSurface(child, container))
                continue;
            int cx = node.x, cy = node.y;
            if (child->GetKind() != VX::WIDGET_KIND_SCROLL_AREA)
            {
                cx = container->ResolveX(node.x);
                cy = container->ResolveY(node.y);
            }
            int w = 0, h = 0;
            container->GetSize(&w, &h);
            // What the container does not draw is not on the screen.
            if (!topLevel && !(cx < w && cy < h))
                continue;
            std::vector<Item> drawn;
            std::vector<Item> under = Walk(child, x + cx, y + cy, false, &drawn);

            if (IsPicture(child))
            {
                pictures.push_back(Item{child, BoxOf(child, x + cx, y + cy)});
                drawn.push_back(pictures.back());
            }
            else if (IsBare(child))
                bare.push_back(Item{child, BoxOf(child, x + cx, y + cy)});
            else if (dynamic_cast<Label*>(child) && IsContent(child) && child->GetTexture() == nullptr)
                texts.push_back(Item{child, DrawnBox(child, BoxOf(child, x + cx, y + cy))});
            const bool holdsMouse = container->GetCapture() == child && dynamic_cast<Container*>(child) != nullptr &&
                                    IsBox(BoxOf(child, x + cx, y + cy), box);
            if (holdsMouse)
                CheckShowThrough(static_cast<Container*>(child), x + cx, y + cy, under);
            // A clear layer over the whole container that holds its mouse (a
            // click beside the window closes it) is a window over the
            // screen: its box is what it draws.
            const bool clearCatcher = !holdsMouse && container->GetCapture() == child &&
                                      dynamic_cast<Container*>(child) != nullptr && child->GetColor().a == 0 &&
                                      child->GetTexture() == nullptr && !drawn.empty();
            Box shown = BoxOf(child, x + cx, y + cy);
            if (clearCatcher)
            {
                shown = drawn.front().box;
                for (const Item& piece : drawn)
                    shown = Box{std::min(shown.x0, piece.box.x0), std::min(shown.y0, piece.box.y0),
                                std::max(shown.x1, piece.box.x1), std::max(shown.y1, piece.box.y1)};
            }
            boxes.push_back(shown);
            children.push_back(std::move(under));
            childCovers.push_back(std::move(drawn));
            modal.push_back(holdsMouse || clearCatcher);
        }
        // A text on a picture of its screen (a panel, a card, a frame) stays
        // on it: the smallest picture under the text's start is its panel.
        for (const Item& text : texts)
        {
            const Item* panel = nullptr;
            for (const Item& picture : pictures)
            {
                const Box& p = picture.box;
                const bool under = text.box.x0 >= p.x0 && text.box.x0 < p.x1 && text.box.y0 >= p.y0 && text.box.y0 < p.y1;
                if (under && (!panel || (p.x1 - p.x0) * (p.y1 - p.y0) <
                                            (panel->box.x1 - panel->box.x0) * (panel->box.y1 - panel->box.y0)))
                    panel = &picture;
            }
            if (panel && (text.box.x1 > panel->box.x1 + kSlack || text.box.y1 > panel->box.y1 + kSlack))
                Add(Name(text.widget) + Where(text.box) + " runs out of its panel" + Where(panel->box));
        }
        // A button that draws nothing itself is the hot spot of the picture
        // under it (a tick box's mark on its box); without one a person sees
        // nothing to press.
        for (const Item& button : bare)
        {
            bool onPicture = false;
            for (const Item& picture : pictures)
                onPicture = onPicture || Overlap(picture.box, button.box);
            for (const std::vector<Item>& under : children)
                for (const Item& item : under)
                    onPicture = onPicture || (item.widget != button.widget && Overlap(item.box, button.box));
            if (!onPicture)
                Add(Name(button.widget) + Where(button.box) + " has neither a label nor a picture");
        }
        for (size_t a = 0; a < children.size(); ++a)
                for (size_t b = a + 1; b < children.size(); ++b)
                {
                    if (modal[b] && !modal[a])
                        ReportOverBox(children[a], childCovers[a], boxes[b]);
                    if (modal[a] || modal[b])
                        continue;
                    ReportOverlap(children[a], children[b]);
                    // The list runs from the top down: a child's pictures
                    // are drawn over the controls of every child after it.
                    ReportCover(childCovers[a], children[b]);
                }
        for (std::vector<Item>& under : children)
            items.insert(items.end(), under.begin(), under.end());
        for (std::vector<Item>& drawn : childCovers)
            covers->insert(covers->end(), drawn.begin(), drawn.end());
        return items;
    }

    void ReportOverlap(const std::vector<Item>& first, const std::vector<Item>& second)
    {
        for (const Item& a : first)
            for (const Item& b : second)
                if (Overlap(a.box, b.box) && !OnControl(a, b) && !OnControl(b, a))
                {
                    Add(Name(a.widget) + Where(a.box) + " overlaps " + Name(b.widget) + Where(b.box));
                    return;
                }
                else if (RunTogether(a, b))
                {
                    Add(Name(a.widget) + Where(a.box) + " runs into " + Name(b.widget) + Where(b.box));
                    return;
                }
    }

    // A box's plain backdrop that is not quite opaque lets the screen under
    // it show through; faint is fine, but texts and edges standing out from
    // it make its own text hard to read. Looked for in the drawn frame, away
    // from the box's own texts and controls.
    void CheckShowThrough(Container* box, int x, int y, const std::vector<Item>& own)
    {
        if (frame == nullptr || frame->rgba == nullptr)
            return;
        for (const Container::ChildNode& node : box->GetChildren())
        {
            VX::Widget* child = node.child;
            const VX::RenderColor colour = child->GetColor();
            if (!child->IsVisible() || child->GetTexture() != nullptr || dynamic_cast<Container*>(child) ||
                IsContent(child) || colour.a == 0 || colour.a == 255)
                continue;
            // The box's frame is drawn over the backdrop's edge.
            Box back = BoxOf(child, x + box->ResolveX(node.x), y + box->ResolveY(node.y));
            back = Box{back.x0 + kFrameEdge, back.y0 + kFrameEdge, back.x1 - kFrameEdge, back.y1 - kFrameEdge};
            std::vector<int> grey;
            for (int py = std::max(back.y0, 0); py < std::min(back.y1, frame->height); ++py)
                for (int px = std::max(back.x0, 0); px < std::min(back.x1, frame->width); ++px)
                {
                    bool mine = false;
                    for (const Item& item : own)
                        mine = mine || (px >= item.box.x0 - 3 && px < item.box.x1 + 3 && py >= item.box.y0 - 3 &&
                                        py < item.box.y1 + 3);
                    if (mine)
                        continue;
                    const unsigned char* p =
                        frame->rgba + (size_t(frame->height - 1 - py) * size_t(frame->width) + size_t(px)) * 4;
                    // By the brightest channel: a green bar reads through
                    // as green, not as a dim grey.
                    grey.push_back(std::max({int(p[0]), int(p[1]), int(p[2])}));
                }
            if (grey.empty())
                continue;
            std::vector<int> sorted = grey;
            std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
            const int median = sorted[sorted.size() / 2];
            size_t showing = 0;
            for (int g : grey)
                showing += std::abs(g - median) > kShowThrough ? 1 : 0;
            if (showing * 200 > grey.size())
            {
                char figure[96];
                std::snprintf(figure, sizeof(figure), " lets what lies under it show through (%zu of %zu pixels)",
                              showing, grey.size());
                Add(Name(box) + Where(back) + figure);
            }
        }
    }

    // Nothing of the screen may be drawn over a box that holds the mouse:
    // its question would be hidden and its buttons covered.
    void ReportOverBox(const std::vector<Item>& items, const std::vector<Item>& pictures, const Box& box)
    {
        for (const std::vector<Item>* list : {&items, &pictures})
            for (const Item& item : *list)
                if (Overlap(item.box, box))
                {
                    Add(Name(item.widget) + Where(item.box) + " lies over the box that holds the mouse" + Where(box));
                    return;
                }
    }

    // A panel's picture drawn over part of another panel's control or text
    // hides that part (a box over an arrow's edge). A control wholly within
    // the picture is left alone: a frame drawn round what it holds looks the
    // same to the tree.
    void ReportCover(const std::vector<Item>& pictures, const std::vector<Item>& below)
    {
        for (const Item& picture : pictures)
            for (const Item& item : below)
                if (Overlap(picture.box, item.box) && !Contains(picture.box, item.box))
                {
                    Add(Name(picture.widget) + Where(picture.box) + " covers part of " + Name(item.widget) +
                        Where(item.box));
                    return;
                }
    }

    // Two texts on one line with less than a narrow space between them read
    // as one word ("Challenges:0").
    static bool RunTogether(const Item& a, const Item& b)
    {
        if (!IsPlainText(a.widget) || !IsPlainText(b.widget))
            return false;
        const int shared = std::min(a.box.y1, b.box.y1) - std::max(a.box.y0, b.box.y0);
        const int lower = std::min(a.box.y1 - a.box.y0, b.box.y1 - b.box.y0);
        if (shared * 2 <= lower)
            return false;
        const int gap = std::max(a.box.x0, b.box.x0) - std::min(a.box.x1, b.box.x1);
        if (gap >= kWordGap || std::min(a.box.x1, b.box.x1) - std::max(a.box.x0, b.box.x0) > kSlack)
            return false;
        // A text that carries its own space ("Area:" and " Harbour Ward").
        const std::string& left = static_cast<Label*>(a.box.x0 <= b.box.x0 ? a.widget : b.widget)->GetText();
        const std::string& right = static_cast<Label*>(a.box.x0 <= b.box.x0 ? b.widget : a.widget)->GetText();
        return left.back() != ' ' && right.front() != ' ';
    }

    static bool IsPlainText(VX::Widget* widget)
    {
        Label* label = dynamic_cast<Label*>(widget);
        return label && !label->GetText().empty() && label->GetTexture() == nullptr && !dynamic_cast<Button*>(widget) &&
               !dynamic_cast<EditBox*>(widget);
    }

private:
    // A text or part drawn wholly within a control without a text of its
    // own belongs to that control: a name on its slot's bar, a number on its
    // button, the bars on a portrait, the disc's input area on its ring.
    static bool OnControl(const Item& part, const Item& control)
    {
        Label* other = dynamic_cast<Label*>(control.widget);
        if (other && !other->GetText().empty())
            return false;
        return Contains(control.box, part.box);
    }

    void CheckWidget(VX::Widget* widget, const Box& box)
    {
        const int w = box.x1 - box.x0, h = box.y1 - box.y0;
        Label* label = dynamic_cast<Label*>(widget);
        if (!label || label->GetText().empty() || label->GetFont() == nullptr)
            return;
        Font* font = label->GetFont();
        if (label->GetFullText() != label->GetText() && !label->GetFullText().empty())
            Add(Name(widget) + Where(box) + " is cut short to \"" + label->GetText() + "\"");
        // A label of one pixel centres its text on that point (a question's
        // line): the text is meant to spill over it.
        if (w <= 1 && h <= 1 && (label->GetAlignment() & Label::ALIGN_CENTER_H) != 0)
        {
            const int tw = int(font->GetTextWidth(label->GetText()));
            const int th = int(font->GetTextHeight(label->GetText(), tw, false));
            const Box drawn{box.x0 + (w - tw) / 2, box.y0, box.x0 + (w - tw) / 2 + tw, box.y0 + th};
            if (frame != nullptr && frame->rgba != nullptr)
                CheckLegible(label, drawn);
            return;
        }
        const bool wrap = (label->GetAlignment() & Label::ALIGN_WRAP) != 0;
        const int textWidth = int(font->GetTextWidth(label->GetText()));
        const int textHeight = int(font->GetTextHeight(label->GetText(), w, wrap));
        // An edit box scrolls what it holds within its width.
        if (!wrap && !dynamic_cast<EditBox*>(widget) && textWidth > w + kSlack)
        {
            char text[64];
            std::snprintf(text, sizeof(text), " is %d pixels wide", textWidth);
            Add(Name(widget) + Where(box) + ": its text" + text);
        }
        if (textHeight > h + kSlack)
        {
            char text[64];
            std::snprintf(text, sizeof(text), " is %d pixels tall", textHeight);
            Add(Name(widget) + Where(box) + ": its text" + text);
        }
        if (frame != nullptr && frame->rgba != nullptr)
            CheckLegible(label, box);
    }

    // The text's colour against the median brightness of what is not its ink
    // within its letters' box. A faded text (a greyed-out control) is dim on
    // purpose; a text whose ink is nowhere in its box is drawn over by
    // something else and left to the overlap checks.
    void CheckLegible(Label* label, const Box& box)
    {
        const VX::RenderColor ink = label->GetTextColor();
        if (ink.a < 128)
            return;
        Font* font = label->GetFont();
        const double inkLuminance = Luminance(ink.r, ink.g, ink.b);
        if (font->GetOutlineWidth() > 0)
        {
            const VX::RenderColor& outline = font->GetOutlineColour();
            if (Contrast(inkLuminance, Luminance(outline.r, outline.g, outline.b)) >= kLegibleContrast)
                return;
        }
        const Box text = TextBox(label, box);
        std::vector<double> ground;
        int inkPixels = 0, pixels = 0;
        for (int y = std::max(text.y0, 0); y < std::min(text.y1, frame->height); ++y)
            for (int x = std::max(text.x0, 0); x < std::min(text.x1, frame->width); ++x)
            {
                const unsigned char* p = frame->rgba + (size_t(frame->height - 1 - y) * size_t(frame->width) + size_t(x)) * 4;
                ++pixels;
                if (std::abs(p[0] - ink.r) + std::abs(p[1] - ink.g) + std::abs(p[2] - ink.b) <= kInkDistance)
                    ++inkPixels;
                else
                    ground.push_back(Luminance(p[0], p[1], p[2]));
            }
        if (pixels == 0 || inkPixels == 0)
            return;
        // Ink nearly everywhere: the text lies on its own colour.
        if (ground.size() * 5 < size_t(pixels))
        {
            Add(Name(label) + Where(text) + " is drawn on its own colour");
            return;
        }
        std::nth_element(ground.begin(), ground.begin() + ground.size() / 2, ground.end());
        const double contrast = Contrast(inkLuminance, ground[ground.size() / 2]);
        if (contrast < kLegibleContrast)
        {
            char figure[96];
            std::snprintf(figure, sizeof(figure), " stands out from its ground by only %.2f to 1", contrast);
            Add(Name(label) + Where(text) + figure);
        }
    }
};
} // namespace

std::vector<LayoutFault> CheckLayout(Container* root)
{
    return CheckLayout(root, Frame());
}

std::vector<LayoutFault> CheckLayout(Container* root, const Frame& frame)
{
    Walker walker;
    walker.frame = &frame;
    if (root)
    {
        // The root's children are the layers, one of them shown at a time,
        // and what stands beside them on the screen: the pause notice, the
        // lag notice, a panel or window of its own. Each is checked within
        // itself and against the others shown with it; a dialog over a
        // screen is the test's to leave out.
        std::vector<std::vector<Item>> shown, covers;
        std::vector<bool> modal;
        std::vector<Box> boxes;
        for (const Container::ChildNode& node : root->GetChildren())
        {
            if (!node.child->IsVisible())
                continue;
            Container* layer = dynamic_cast<Container*>(node.child);
            covers.emplace_back();
            const int x = root->ResolveX(node.x), y = root->ResolveY(node.y);
            shown.push_back(walker.Walk(node.child, x, y, layer != nullptr, &covers.back()));
            int rw = 0, rh = 0;
            root->GetSize(&rw, &rh);
            modal.push_back(layer != nullptr && root->GetCapture() == layer &&
                            IsBox(BoxOf(node.child, x, y), Box{0, 0, rw, rh}));
            if (modal.back())
                walker.CheckShowThrough(layer, x, y, shown.back());
            boxes.push_back(BoxOf(node.child, x, y));
        }
        for (size_t a = 0; a < shown.size(); ++a)
            for (size_t b = a + 1; b < shown.size(); ++b)
            {
                if (modal[b] && !modal[a])
                    walker.ReportOverBox(shown[a], covers[a], boxes[b]);
                if (modal[a] || modal[b])
                    continue;
                walker.ReportOverlap(shown[a], shown[b]);
                walker.ReportCover(covers[a], shown[b]);
            }
    }
    return walker.faults;
}

std::string DescribeFaults(const std::vector<LayoutFault>& faults)
{
    std::string out;
    for (const LayoutFault& fault : faults)
        out += fault.text + "\n";
    return out;
}
} // namespace TestSupport
