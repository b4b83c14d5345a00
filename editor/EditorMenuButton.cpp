/*
 * Stores which mouse button was released before passing the event on.
 */
#include "editor/EditorMenuButton.h"

void EditorMenuButton::OnMouseUp(int button, int x, int y)
{
    mReleasedBy = button;
    Button::OnMouseUp(button, x, y);
}
