#include "engine/ui/Container.h"

#include <iterator>
#include <vector>

Container* gRootContainer = nullptr;

Container::Container(Container* parent, bool negativeFromFarEdge)
    : VX::Widget(parent), mFocus(nullptr), mCapture(nullptr), mNegativeFromFarEdge(negativeFromFarEdge)
{
}

Container::~Container()
{
    // The children belong to whoever made them and should be gone by now. Any
    // that are left would reach back into this container when they go, so they
    // are cut loose instead.
    for (ChildNode& node : mChildren)
        node.child->mParent = nullptr;
    mChildren.clear();
    mNodes.clear();
}

int Container::GetKind() { return VX::WIDGET_KIND_CONTAINER; }

Container::ChildList::iterator Container::FindChildNode(VX::Widget* child)
{
    if (mAddedTwice == 0)
    {
        const auto found = mNodes.find(child);
        return found != mNodes.end() ? found->second : mChildren.end();
    }
    // From both ends: a widget just added sits at or near the back.
    ChildList::iterator front = mChildren.begin();
    ChildList::iterator back = mChildren.end();
    while (front != back)
    {
        if (front->child == child)
            return front;
        --back;
        if (back == front)
            break;
        if (back->child == child)
            return back;
        ++front;
    }
    return mChildren.end();
}

void Container::PlaceAtDepth(ChildList::iterator it, int z, bool firstAmongEquals)
{
    // The list stays sorted by depth, equal depths in the order a stable sort
    // of the whole list would leave them: a node that moves deeper comes
    // before its new equals, one that moves up or is new comes after them.
    // Moving one node keeps a screen of many rows from sorting them all anew
    // for each row it adds.
    // The place is looked for from both ends at once, so that a node that
    // belongs near either end is found in a few steps.
    it->z = z;
    ChildList moved;
    moved.splice(moved.end(), mChildren, it);
    auto before = [z, firstAmongEquals](const ChildNode& node) { return firstAmongEquals ? node.z < z : node.z <= z; };
    ChildList::iterator front = mChildren.begin();
    ChildList::iterator back = mChildren.end();
    while (front != back)
    {
        if (!before(*front))
        {
            back = front;
            break;
        }
        ++front;
        if (front == back)
            break;
        ChildList::iterator previous = std::prev(back);
        if (before(*previous))
            break;
        back = previous;
    }
    mChildren.splice(back, moved);
}

void Container::GetEffectivePosition(ChildNode& node, int* x, int* y)
{
    if (node.child->GetKind() == VX::WIDGET_KIND_SCROLL_AREA)
    {
        *x = node.x;
        *y = node.y;
        return;
    }
    *x = ResolveX(node.x);
    *y = ResolveY(node.y);
}

void Container::AddChild(VX::Widget* child, int x, int y)
{
    ChildNode node;
    node.child = child;
    node.relative = false;
    node.x = x;
    node.y = y;
    node.z = 0;
    node.fx = 0.0f;
    node.fy = 0.0f;
    node.hovered = false;
    mChildren.push_back(node);
    if (!mNodes.emplace(child, std::prev(mChildren.end())).second)
        ++mAddedTwice;
    PlaceAtDepth(std::prev(mChildren.end()), node.z, false);
}

void Container::RemoveChild(VX::Widget* child)
{
    ChildList::iterator it = FindChildNode(child);
    if (it != mChildren.end())
    {
        mChildren.erase(it);
        // The index goes with the node; a widget added twice keeps a node,
        // which the index names again.
        mNodes.erase(child);
        if (mAddedTwice > 0)
        {
            for (ChildList::iterator other = mChildren.begin(); other != mChildren.end(); ++other)
            {
                if (other->child == child)
                {
                    mNodes.emplace(child, other);
                    --mAddedTwice;
                    break;
                }
            }
        }
    }
    if (mFocus == child)
        mFocus = nullptr;
}

void Container::GetChildPositionZ(VX::Widget* child, int* x, int* y, int* z)
{
    ChildList::iterator it = FindChildNode(child);
    if (it == mChildren.end())
        return;
    *x = it->x;
    *y = it->y;
    *z = it->z;
}

void Container::GetChildPosition(VX::Widget* child, int* x, int* y)
{
    ChildList::iterator it = FindChildNode(child);
    if (it == mChildren.end())
        return;
    *x = it->x;
    *y = it->y;
}

void Container::SetChildPosition(VX::Widget* child, int x, int y, int z)
{
    ChildList::iterator it = FindChildNode(child);
    if (it == mChildren.end())
        return;
    it->relative = false;
    it->x = x;
    it->y = y;
    if (it->z != z)
        PlaceAtDepth(it, z, z > it->z);
}

void Container::SetChildRelativePosition(VX::Widget* child, float fx, float fy, int z)
{
    ChildList::iterator it = FindChildNode(child);
    if (it == mChildren.end())
        return;
    it->relative = true;
    it->fx = fx;
    it->fy = fy;
    if (it->z != z)
        PlaceAtDepth(it, z, z > it->z);
    UpdateChildPositions();
}

void Container::SetCapture(VX::Widget* widget) { mCapture = widget; }
bool Container::HasCapture() { return mCapture != nullptr; }
VX::Widget* Container::GetCapture() { return mCapture; }
bool Container::IsNegativeFromFarEdge() { return mNegativeFromFarEdge; }

void Container::UpdateChildPositions()
{
    for (ChildNode& node : mChildren)
    {
        if (!node.relative)
            continue;
        node.x = int(float(mWidth) * node.fx);
        node.y = int(float(mHeight) * node.fy);
    }
}

int Container::ResolveX(int x) { return (mNegativeFromFarEdge && x < 0) ? mWidth + x : x; }
int Container::ResolveY(int y) { return (mNegativeFromFarEdge && y < 0) ? mHeight + y : y; }

void Container::UpdateSize()
{
    VX::Widget::UpdateSize();
    for (ChildNode& node : mChildren)
        node.child->UpdateSize();
    UpdateChildPositions();
}

void Container::Draw(int x, int y)
{
    if (!mVisible)
        return;
    const bool isRoot = (this == gRootContainer);
    // Deepest first, so that smaller depths end up on top.
    for (ChildList::reverse_iterator it = mChildren.rbegin(); it != mChildren.rend(); ++it)
    {
        VX::Widget* child = it->child;
        if (!child->IsVisible())
            continue;
        int cx = 0;
        int cy = 0;
        GetEffectivePosition(*it, &cx, &cy);
        const bool scrollArea = child->GetKind() == VX::WIDGET_KIND_SCROLL_AREA;
        if (isRoot || scrollArea || (cx < mWidth && cy < mHeight))
            child->Draw(x + cx, y + cy);
    }
}

void Container::RouteToCapture(int button, int x, int y, bool down)
{
    ChildList::iterator it = FindChildNode(mCapture);
    if (it == mChildren.end())
        return;
    int cx = 0;
    int cy = 0;
    GetEffectivePosition(*it, &cx, &cy);
    if (!mCapture->HitTest(x - cx, y - cy))
        return;
    if (down)
        mCapture->OnMouseDown(button, x - cx, y - cy);
    else
        mCapture->OnMouseUp(button, x - cx, y - cy);
}

void Container::OnMouseDown(int button, int x, int y)
{
    if (mCapture)
    {
        RouteToCapture(button, x, y, true);
        return;
    }
    for (ChildNode& node : mChildren)
    {
        VX::Widget* child = node.child;
        if (!child->IsVisible())
            continue;
        int cx = 0;
        int cy = 0;
        GetEffectivePosition(node, &cx, &cy);
        if (child->HitTest(x - cx, y - cy))
        {
            child->OnMouseDown(button, x - cx, y - cy);
            return;
        }
    }
}

void Container::OnMouseUp(int button, int x, int y)
{
    if (mCapture)
    {
        RouteToCapture(button, x, y, false);
        return;
    }
    for (ChildNode& node : mChildren)
    {
        VX::Widget* child = node.child;
        if (!child->IsVisible() || !child->IsEnabled())
            continue;
        int cx = 0;
        int cy = 0;
        GetEffectivePosition(node, &cx, &cy);
        if (!child->HitTest(x - cx, y - cy))
        {
            child->LoseFocus();
            continue;
        }
        if (mFocus != child && (child->GetKind() == VX::WIDGET_KIND_CONTAINER || child->TakeFocus()))
        {
            if (mFocus)
                mFocus->LoseFocus();
            mFocus = child;
        }
        // The handler may reshape this container (close a dialog, remove
        // children), so nothing of the list is touched after it.
        child->OnMouseUp(button, x - cx, y - cy);
        return;
    }
}

void Container::OnMouseMove(int x, int y)
{
    bool handled = false;
    for (ChildNode& node : mChildren)
    {
        VX::Widget* child = node.child;
        if (!child->IsVisible())
            continue;
        int cx = 0;
        int cy = 0;
        GetEffectivePosition(node, &cx, &cy);
        const bool hit = child->HitTest(x - cx, y - cy);
        if (node.hovered && !hit)
        {
            node.hovered = false;
            child->OnMouseLeave();
        }
        if (!hit)
            continue;
        if ((mCapture && mCapture != child) || handled)
            continue;
        if (!node.hovered)
        {
            node.hovered = true;
            child->OnMouseEnter();
        }
        handled = true;
        child->OnMouseMove(x - cx, y - cy);
    }
}

void Container::OnMouseLeave()
{
    for (ChildNode& node : mChildren)
    {
        if (!node.child->IsVisible() || !node.hovered)
            continue;
        node.hovered = false;
        node.child->OnMouseLeave();
    }
}

void Container::OnMouseHover()
{
    for (ChildNode& node : mChildren)
    {
        if (node.hovered && node.child->IsVisible())
        {
            node.child->OnMouseHover();
            return;
        }
    }
}

// A hidden widget keeps the focus it had until another takes it, but what is
// typed then is not its own: a closed dialog's box must not fill up unseen.
void Container::OnKeyDown(int key, bool shift, bool ctrl, bool alt)
{
    if (mCapture && mCapture != this)
        mCapture->OnKeyDown(key, shift, ctrl, alt);
    else if (mFocus && mFocus->IsVisible())
        mFocus->OnKeyDown(key, shift, ctrl, alt);
}

void Container::OnKeyUp(int key, bool shift, bool ctrl, bool alt)
{
    if (mCapture && mCapture != this)
        mCapture->OnKeyUp(key, shift, ctrl, alt);
    else if (mFocus && mFocus->IsVisible())
        mFocus->OnKeyUp(key, shift, ctrl, alt);
}

bool Container::HitTest(int x, int y)
{
    for (ChildNode& node : mChildren)
    {
        if (!node.child->IsVisible())
            continue;
        if (node.child->HitTest(x - ResolveX(node.x), y - ResolveY(node.y)))
            return true;
    }
    return false;
}

bool Container::TakeFocus()
{
    if (mCapture)
        return true;
    // Start after the current focus child and wrap around, so repeated calls
    // walk the focus through the accepting children in depth order.
    std::vector<VX::Widget*> candidates;
    ChildList::iterator focusNode = FindChildNode(mFocus);
    ChildList::iterator start = mFocus && focusNode != mChildren.end() ? std::next(focusNode) : mChildren.begin();
    for (ChildList::iterator it = start; it != mChildren.end(); ++it)
        if (it->child->IsVisible() && it->child->IsEnabled())
            candidates.push_back(it->child);
    for (ChildList::iterator it = mChildren.begin(); it != start; ++it)
        if (it->child->IsVisible() && it->child->IsEnabled())
            candidates.push_back(it->child);
    for (VX::Widget* candidate : candidates)
    {
        if (!candidate->TakeFocus())
            continue;
        VX::Widget* previous = mFocus;
        mFocus = candidate;
        if (previous && previous != candidate)
            previous->LoseFocus();
        return true;
    }
    return false;
}

void Container::LoseFocus()
{
    if (mFocus && FindChildNode(mFocus) != mChildren.end())
        mFocus->LoseFocus();
    mFocus = nullptr;
    for (ChildNode& node : mChildren)
        if (node.child->IsVisible() && node.child->GetKind() == VX::WIDGET_KIND_CONTAINER)
            node.child->LoseFocus();
}

bool Container::SetFocus(VX::Widget* child)
{
    if (mFocus == child && child)
        return true;
    if (FindChildNode(child) == mChildren.end())
        return false;
    if (!child->TakeFocus())
        return false;
    // Asking the parent may run our own TakeFocus, which can already have
    // handed the focus to this very child; it must not then be told it lost it.
    if (mParent)
        mParent->SetFocus(this);
    if (mFocus && mFocus != child)
        mFocus->LoseFocus();
    mFocus = child;
    return true;
}
