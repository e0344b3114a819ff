#include "app/core/HostedPanel.h"

void THostedPanel::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    if (OnResize)
        OnResize(this);
}
