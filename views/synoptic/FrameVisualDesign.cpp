// Who may design, switching design mode, the zoom and copy commands, and the drawing order of
// the picture's controls, kept together with the stored order of their records.
#include "views/synoptic/FrameVisual.h"

#include "app/core/VuskCore.h"
#include "client/ObjectsPerFormExList.h"
#include "client/VuskClient.h"
#include "platform/sys/MainForm.h"
#include "sessionui/RemoteGdiImageObject.h"
#include "views/synoptic/SynopticCodes.h"
#include "views/synoptic/VisuImage.h"
#include "views/synoptic/VisuLabel.h"
#include "views/synoptic/VisuPaletteEntry.h"
#include "views/synoptic/VisuResizer.h"
#include "views/synoptic/VisualControl.h"
#include "views/synoptic/VisualViewInfoItem.h"

#include <QAction>
#include <QLineEdit>
#include <QListWidget>

namespace {

constexpr unsigned WM_COPY_VIEW_IMAGE = sys::WM_APP + 526;
constexpr std::int32_t AnonymousLevel = 10;

// Each control keeps its last drawing; a box and everything inside it are drawn again.
void InvalidateTree(TBox* box)
{
    box->Invalidate();
    for (TBox* child : box->Children)
        InvalidateTree(child);
}

} // namespace

std::int32_t TFrameVisual::UserLevel() const
{
    TVuskClient* session = Session();
    if (!session || !session->Session || session->GetEffectiveUserLevel() == 0)
        return AnonymousLevel;
    return session->GetSessionLevel();
}

void TFrameVisual::ApplyUserLevel()
{
    const std::int32_t level = UserLevel();
    edtBlobOrigID->setEnabled(level >= DebugLevel);
    const bool designer = level >= DesignLevel;
    mnuLoadBackground->setVisible(designer);
    mnuDesignMode->setVisible(designer);
    actOntwerpweergave1->setVisible(designer);
    if (!designer) {
        SetDesignMode(false);
        if (sys::MessageTarget* main = sys::MainFormTarget())
            main->SendMessage(WM_CLOSE_SIDE_PANEL, 0, 0);
    }
    BuildPropertyList();
    panDebugInfo->setVisible(level >= DebugLevel);
}

void TFrameVisual::SetDesignMode(bool on)
{
    if (DesignMode == on)
        return;
    DesignMode = on;
    RootControl->ShowGrid = on;
    RootControl->InvalidateRect(RootControl, rtl::TRect{0, 0, RootControl->GetWidth(), RootControl->GetHeight()});
    if (on && Background)
        Background->SetZoom(100);
    // A designer crops, sizes and renders the background from its own pixels.
    if (viewInfo) {
        viewInfo->Blob->HoldOwnSize(on);
        if (viewInfo->SecondBlob)
            viewInfo->SecondBlob->HoldOwnSize(on);
    }
    if (!Background)
        return;
    // Controls draw their selection and outlines in design mode only.
    InvalidateTree(Background);
    // Hot spots are outlined while designing only.
    for (TBox* child : Background->Children)
        if (auto* control = dynamic_cast<TVisuBase*>(child); control && control->Kind == TVisuBase::KindClickRegion)
            control->Notify(0);
}

void TFrameVisual::actZoom100Click()
{
    if (Background)
        Background->SetZoom(100);
}

void TFrameVisual::actCopyToClipBoardClick()
{
    SendFormMessage(parent(), WM_COPY_VIEW_IMAGE, reinterpret_cast<sys::WParam>(this), 0);
}

// ---- the drawing order ----

void TFrameVisual::RebuildZOrderList()
{
    if (!lstZOrder || !Background)
        return;
    lstZOrder->clear();
    const std::int32_t w = Background->GetWidth();
    const std::int32_t h = Background->GetHeight();
    QListWidgetItem* current = nullptr;
    // In drawing order, topmost first.
    for (int i = Background->GetControlCount() - 1; i >= 0; --i) {
        auto* control = dynamic_cast<TVisuBase*>(Background->GetControl(i));
        if (!control || control->Kind == TVisuBase::KindImage)
            continue;
        QString text;
        for (int i = 0; i < controlTypes.Count(); ++i)
            if (const auto* entry = dynamic_cast<const TPaletteEntry*>(controlTypes.Objects(i));
                entry && entry->TypeID == control->Kind)
                text = controlTypes[i];
        if (const auto* label = dynamic_cast<const TVisuLabel*>(control))
            text += QStringLiteral(", \"%1\"").arg(label->GetCaption());
        if (control->GetRightEdge() < 0 || control->GetBottomEdge() < 0 || control->GetLeft() > w || control->GetTop() > h)
            text += QStringLiteral(" (!)");
        // Filled before it joins the list: an item in a list announces every change to the view.
        auto* item = new QListWidgetItem(text);
        item->setData(Qt::UserRole, control->ObjectID);
        lstZOrder->addItem(item);
        if (CurrentResizer && CurrentResizer->Target == control)
            current = item;
    }
    if (current)
        lstZOrder->setCurrentItem(current);
    const int itemHeight = std::max(lstZOrder->sizeHintForRow(0), 1);
    int height = (itemHeight + 2) * lstZOrder->count();
    // The list ends where its page ends; the rest scrolls.
    if (tabBackground->isVisible()) {
        const int room = tabBackground->height() - lstZOrder->mapTo(tabBackground, QPoint(0, 0)).y();
        if (room > itemHeight && height > room)
            height = room;
    }
    lstZOrder->setFixedHeight(height);
}

void TFrameVisual::MoveZOrder(int index, int direction)
{
    if (!lstZOrder || !Background || !viewInfo)
        return;
    const int n = lstZOrder->count();
    if (index < 0 || index >= n)
        return;
    const std::int32_t id = lstZOrder->item(index)->data(Qt::UserRole).toInt();
    TVisuBase* control = FindControl(id);
    if (!control)
        return;
    const int position = n - 1 - index;
    TObjectsPerFormExList& records = *viewInfo->Objects;
    const auto moveRecord = [&records, position](int to) {
        if (to != position && position < records.Count() && to >= 0 && to < records.Count())
            records.MoveRow(position, to);
    };
    // An inner control of a balloon keeps its place: only its record moves.
    const bool onCanvas = control->Parent == Background;
    switch (direction) {
    case 0:
        moveRecord(records.Count() - 1);
        if (onCanvas)
            Background->BringToFront(control);
        break;
    case 1:
        moveRecord(position + 1);
        if (onCanvas)
            Background->BringForward(control);
        break;
    case 2:
        moveRecord(position - 1);
        if (onCanvas)
            Background->SendBackward(control);
        break;
    case 3:
        moveRecord(0);
        if (onCanvas)
            Background->SendToBack(control);
        break;
    default:
        break;
    }
    ShowDebugInfo();
    RebuildZOrderList();
    Background->Invalidate();
    for (TBox* child : Background->Children)
        child->Invalidate();
}
