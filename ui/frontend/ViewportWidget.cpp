#include "ui/frontend/ViewportWidget.h"

ViewportWidget::ViewportWidget(Container* parent, float fieldOfView) : VX::Widget(parent), mFieldOfView(fieldOfView)
{
}
