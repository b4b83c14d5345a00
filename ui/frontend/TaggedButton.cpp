/*
 * Builds the Button part under the parent and stores the tag.
 */
#include "ui/frontend/TaggedButton.h"

TaggedButton::TaggedButton(Container* parent, int tag) : Button(parent), mTag(tag)
{
}
