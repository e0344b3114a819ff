// The design panel: its debug text, folding sections, the drawing-order buttons, the grid, snap
// and keep-ratio boxes, the parameter selector inside it, and showing it in the main window.
#include "views/synoptic/FrameVisual.h"

#include "app/core/ParameterSelector.h"
#include "app/core/ViewRegistry.h"
#include "client/FormsList.h"
#include "client/ObjectsPerFormExList.h"
#include "client/ScadaGroupsList.h"
#include "controls/VuskDrawGrid.h"
#include "gfx/BrakvelUIHost.h"
#include "gfx/ResourceImages.h"
#include "localdb/DefParameter.h"
#include "platform/sys/MainForm.h"
#include "sessionui/RemoteGdiImageObject.h"
#include "views/synoptic/SynopticCodes.h"
#include "views/synoptic/VisuColorBox.h"
#include "views/synoptic/VisuImage.h"
#include "views/synoptic/VisuParControl.h"
#include "views/synoptic/VisuPropertyLines.h"
#include "views/synoptic/VisuPushButton.h"
#include "views/synoptic/VisuResizer.h"
#include "views/synoptic/VisuResizers.h"
#include "views/synoptic/VisualControl.h"
#include "views/synoptic/VisualViewInfoItem.h"

#include <QBuffer>
#include <QCheckBox>
#include <QLabel>
#include <QLayout>
#include <QListWidget>
#include <QPixmap>
#include <QScrollArea>
#include <QTabWidget>

#include <vector>

namespace {

constexpr unsigned WM_SHOW_IN_CONFIG_PANEL = sys::WM_APP + 422;
// The height of the parameter section when folded. The selector sits directly below it, so the
// unfolded section is 24 + 590 = 614 pixels high.
constexpr int SectionTitleHeight = 24;
constexpr int SelectorHeight = 590;
// Pixels kept free below the grid when its height is worked out.
constexpr int GridReserve = 24;

// The debug text's line separator, as the panel has always shown it.
const QString LineEnd = QStringLiteral("\n\r");

// Lays the panel out at once, outermost layout first: a list editor opened before the next event round
// is placed against the grid's position, which would otherwise still be the one before its new height.
void SettleLayouts(QWidget* widget)
{
    // Collects the layouts from the widget up to and including its window. The inner ones come
    // first in the chain, hence the walk back from its end: an inner layout can only settle once
    // the outer one has given it its room.
    std::vector<QLayout*> chain;
    for (QWidget* w = widget; w; w = w->isWindow() ? nullptr : w->parentWidget())
        if (w->layout())
            chain.push_back(w->layout());
    for (auto layout = chain.rbegin(); layout != chain.rend(); ++layout)
        (*layout)->activate();
}

sys::LResult SendToMainForm(unsigned message, sys::WParam wParam)
{
    // Without a main form the message is dropped and 0 returned, so callers need no check of their
    // own.
    sys::MessageTarget* main = sys::MainFormTarget();
    return main ? main->SendMessage(message, wParam, 0) : 0;
}

void SetGlyph(QLabel* label, const char* name)
{
    // If the image is not found, the label keeps its old picture, but the Glyph property still
    // takes the new name.
    if (const QImage* image = GetResourceImage(QLatin1String(name), 0, 0))
        label->setPixmap(QPixmap::fromImage(*image));
    label->setProperty("Glyph", QLatin1String(name));
    label->update();
}

} // namespace

// The arrows and move buttons are labels, which have no click signal, so the frame filters their
// events and its eventFilter picks the handler. panArea is in the list for its resize events.
void TFrameVisual::WirePanel()
{
    for (QWidget* button : std::initializer_list<QWidget*>{imgParArrow, imgNewArrow, imgZOrderArrow, imgPropArrow,
                                                           imgDebugArrow, imgMoveTop, imgMoveUp, imgMoveDown,
                                                           imgMoveBottom, panArea})
        button->installEventFilter(this);
    // The boxes are connected by clicked, not toggled, so a setChecked from the program does not
    // run the handlers.
    QObject::connect(ckbShowGrid, &QCheckBox::clicked, this, [this] { ckbShowGridClick(); });
    QObject::connect(ckbSnapToGrid, &QCheckBox::clicked, this, [this] { ckbSnapToGridClick(); });
    QObject::connect(ckbKeepRatio, &QCheckBox::clicked, this, [this] { ckbKeepRatioClick(); });
}

// ---- the debug text ----

void TFrameVisual::ShowDebugInfo()
{
    if (!labDebug || !labDebugValue)
        return;
    TFormsRecord* form = FormRecord();
    QString names = QStringLiteral("FormID:") + LineEnd + QStringLiteral("BlobID:") + LineEnd +
                    QStringLiteral("Blob Size:") + LineEnd;
    QStringList values;
    values << QString::number(form ? form->ID : 0);
    QString ids = QString::number(BackgroundID);
    if (BGOrigID > 0)
        ids += QStringLiteral(",OrigID:") + QString::number(BGOrigID);
    values << ids;
    if (viewInfo && viewInfo->Blob) {
        // The bytes of a picture held whole are not kept: the size is the one the server told.
        values << QString::number(viewInfo->Blob->Size);
    } else {
        // An empty value holds the line of the blob size, so the lines after it stay beside their
        // names.
        values << QString();
    }
    names += QStringLiteral("DrawW/H:") + LineEnd;
    values << QString::number(Background ? Background->GetPictureWidth() : 0) + QLatin1Char(',') +
                  QString::number(Background ? Background->GetPictureHeight() : 0);
    if (!undoList.empty()) {
        names += QStringLiteral("UndoID:") + LineEnd;
        values << QString::number(undoList.back().RecordID);
    }
    // The crop is shown only once one of its far edges is above 0. Margins 10,20,110,220 give the
    // lines "10,20,110,220" and "100,200".
    if (Background && (Background->GetCropToX() > 0 || Background->GetCropToY() > 0)) {
        const std::int32_t fromX = Background->GetCropFromX();
        const std::int32_t fromY = Background->GetCropFromY();
        const std::int32_t toX = Background->GetCropToX();
        const std::int32_t toY = Background->GetCropToY();
        names += QStringLiteral("Crop l,t,r,b:") + LineEnd + QStringLiteral("CropSize") + LineEnd;
        values << QStringLiteral("%1,%2,%3,%4").arg(fromX).arg(fromY).arg(toX).arg(toY)
               << QStringLiteral("%1,%2").arg(toX - fromX).arg(toY - fromY);
    }
    // The last name, so it ends without a separator; this value is always added, and empty when
    // there is no form record.
    names += QStringLiteral("Sort:");
    values << (form ? form->Properties.Values(QStringLiteral("SortOrderObjects")) : QString())
                  .replace(QLatin1Char(','), QLatin1Char(' '));
    labDebug->setText(names);
    labDebugValue->setText(values.join(LineEnd));
}

// ---- folding ----

void TFrameVisual::ToggleSection(QWidget* body, QLabel* arrow)
{
    if (!body || !arrow)
        return;
    // isHidden tells the section's own state, whereas isVisible would also be false while the
    // whole panel is off screen, and the flip would go the wrong way.
    const bool show = body->isHidden();
    body->setVisible(show);
    SetGlyph(arrow, show ? "VIS_PANARROWDOWN" : "VIS_PANARROWRIGHT");
    // The selector is placed by fixed coordinates, so its panel is given its height here: 24
    // folded, 24 plus the selector's height unfolded.
    if (auto* selector = dynamic_cast<QWidget*>(ParSelector); selector && selector == body)
        panParameters->setFixedHeight(SectionTitleHeight + (show ? selector->height() : 0));
}

// Gives the grid the height of its rows, cut down to what the other sections leave free. It is
// called after a section is folded or unfolded, as that changes the free room.
void TFrameVisual::FitPropertyGrid()
{
    if (grdProperties->isHidden())
        return;
    // The other sections count with the room they need and the gaps the sheet leaves between
    // them, the debug section too: without these the grid was given more than there is, and
    // pushed the side panel, and the main window holding it, past the screen.
    int others = 0;
    int gaps = 0;
    for (QWidget* section : {panBGProp, panParameters, panNew, panZOrder, panDebugInfo})
        if (!section->isHidden()) {
            others += std::max(section->minimumHeight(), section->minimumSizeHint().height());
            ++gaps;
        }
    const QLayout* sheet = tabBackground->layout();
    // What remains of the sheet after the other sections, their gaps, the title above the grid,
    // the margin below it and the reserve. It can fall below zero on a low panel, which the clamp
    // below turns into 0.
    const int available = tabBackground->height() - others - gaps * std::max(0, sheet->spacing()) -
                          panPropDetails->y() - panProp->layout()->contentsMargins().bottom() - GridReserve;
    // Each row takes one pixel more than its height: 10 rows of 20 need 210. With 180 available
    // the grid becomes 180 high.
    const int needed = (grdProperties->DefaultRowHeight() + 1) * grdProperties->RowCount();
    const int height = std::max(0, std::min(available, needed));
    // An unchanged height ends here and spares the panel a new layout.
    if (grdProperties->height() == height)
        return;
    grdProperties->setFixedHeight(height);
    SettleLayouts(panPropDetails);
    grdProperties->update();
}

void TFrameVisual::imgDebugArrowClick()
{
    ToggleSection(panDebugDetails, imgDebugArrow);
}

void TFrameVisual::imgNewArrowClick()
{
    ToggleSection(panNewDetails, imgNewArrow);
    FitPropertyGrid();
}

void TFrameVisual::imgPropArrowClick()
{
    ToggleSection(panPropDetails, imgPropArrow);
    FitPropertyGrid();
}

void TFrameVisual::imgZOrderArrowClick()
{
    ToggleSection(panZOrderDetails, imgZOrderArrow);
    // The order list is filled when its section opens and not when it closes.
    if (!panZOrderDetails->isHidden())
        RebuildZOrderList();
    FitPropertyGrid();
}

void TFrameVisual::imgParArrowClick()
{
    auto* selector = dynamic_cast<QWidget*>(ParSelector);
    // Preparing comes before the flip because it may create the selector and gives it its size.
    // For the same reason ParSelector is read again for ToggleSection rather than taken from the
    // variable above.
    if (!selector || selector->isHidden())
        PrepareParameterSelector();
    ToggleSection(dynamic_cast<QWidget*>(ParSelector), imgParArrow);
    FitPropertyGrid();
}

// ---- the drawing-order buttons and the check boxes ----

void TFrameVisual::MoveSelectedEntry(int direction)
{
    const int i = lstZOrder->currentRow();
    const int n = lstZOrder->count();
    int selected = -1;
    switch (direction) {
    case 0:
        // Covers both the first row, which cannot go higher, and -1, which means that no row is
        // chosen.
        if (i < 1)
            return;
        selected = 0;
        break;
    case 1:
        if (i < 1)
            return;
        selected = i - 1;
        break;
    case 2:
        if (i < 0 || i >= n - 1)
            return;
        selected = i + 1;
        break;
    default:
        selected = n - 1;
        break;
    }
    MoveZOrder(i, direction);
    lstZOrder->setCurrentRow(selected);
}

void TFrameVisual::imgMoveTopClick()
{
    MoveSelectedEntry(0);
}

void TFrameVisual::imgMoveUpClick()
{
    MoveSelectedEntry(1);
}

void TFrameVisual::imgMoveDownClick()
{
    MoveSelectedEntry(2);
}

void TFrameVisual::imgMoveBottomClick()
{
    MoveSelectedEntry(3);
}

void TFrameVisual::ckbShowGridClick()
{
    RootControl->ShowGrid = ckbShowGrid->isChecked();
    // The whole area is repainted, as grid lines may have to appear or vanish anywhere in it.
    RootControl->InvalidateRect(RootControl, rtl::TRect{0, 0, RootControl->GetWidth(), RootControl->GetHeight()});
}

void TFrameVisual::ckbSnapToGridClick()
{
    if (CurrentResizer)
        CurrentResizer->SnapToGrid = ckbSnapToGrid->isChecked();
}

void TFrameVisual::ckbKeepRatioClick()
{
    const bool keep = ckbKeepRatio->isChecked();
    // The box always works on the background's picture, and on the selected control as well if
    // that is a push button or a colour box. Other controls keep their own setting.
    if (Background && Background->Picture)
        Background->Picture->KeepRatio = keep;
    TVisuBase* target = CurrentResizer ? CurrentResizer->Target : nullptr;
    if (dynamic_cast<TVisuPushButton*>(target) || dynamic_cast<TVisuColorBox*>(target))
        target->KeepRatio = keep;
}

// ---- design mode and the side panel ----

void TFrameVisual::ShowDesignPanel(QWidget* page)
{
    if (!page) {
        SendToMainForm(WM_CLOSE_SIDE_PANEL, 0);
        return;
    }
    ConfigSheets->setCurrentWidget(page);
    SendToMainForm(WM_SHOW_IN_CONFIG_PANEL, reinterpret_cast<sys::WParam>(panConfigPanel));
    // The selector is prepared even though it is folded straight away, so that it already has its
    // client and the selected control's group when the user opens it.
    PrepareParameterSelector();
    if (auto* selector = dynamic_cast<QWidget*>(ParSelector)) {
        selector->hide();
        panParameters->setFixedHeight(SectionTitleHeight);
        SetGlyph(imgParArrow, "VIS_PANARROWRIGHT");
    }
    SetDesignMode(true);
    RootControl->ShowGrid = true;
    RootControl->InvalidateRect(RootControl, rtl::TRect{0, 0, RootControl->GetWidth(), RootControl->GetHeight()});
    // Setting the box does not raise clicked, which is why ShowGrid is set by hand above.
    ckbShowGrid->setChecked(true);
    ShowDebugInfo();
}

// Undoes what the editing tools left on the picture: crop mode, grid, frames and the resizer's
// target. Margins from an unfinished crop are not saved here. The mode itself is switched off
// last, and also when there is no picture to tidy up.
void TFrameVisual::LeaveDesignMode()
{
    if (RootControl && Background) {
        if (Background->IsCropping())
            Background->SetCropMode(false);
        RootControl->ShowGrid = false;
        RootControl->InvalidateRect(RootControl,
                                    rtl::TRect{0, 0, RootControl->GetWidth(), RootControl->GetHeight()});
        if (Resizers)
            Resizers->SetVisible(false);
        SetResizeMode(false);
        SetCanvasMode(false);
        Background->Invalidate();
    }
    SetDesignMode(false);
}

// Makes the selector ready inside this panel and can be called repeatedly. An existing selector is
// taken over from the registry before a new one is created, and moved here if it belongs to
// another parent.
void TFrameVisual::PrepareParameterSelector()
{
    if (!ParSelector) {
        TViewerObjectDef* entry = FindViewerObjectDef(IParameterSelector::SelectorViewID);
        QObject* made = entry && entry->Instance ? entry->Instance.data()
                                                 : CreateViewerForm(IParameterSelector::SelectorViewID, this);
        ParSelector = dynamic_cast<IParameterSelector*>(made);
        // Another owner may free the selector: the frame then forgets it.
        if (made && ParSelector)
            QObject::connect(made, &QObject::destroyed, this, [this] { ParSelector = nullptr; });
    }
    auto* selector = dynamic_cast<QWidget*>(ParSelector);
    if (!selector)
        return;
    // Qt hides a widget when it gets a new parent, so a selector taken over from elsewhere arrives
    // folded.
    if (selector->parentWidget() != panParameters)
        selector->setParent(panParameters);
    selector->setGeometry(0, SectionTitleHeight, panParameters->width(), SelectorHeight);
    // The client is set before a terminal is selected, and a group is looked for only when the
    // terminal was found.
    if (viewInfo)
        ParSelector->SetClient(Session());
    if (auto* bound = dynamic_cast<TVisuParControl*>(CurrentResizer ? CurrentResizer->Target : nullptr);
        bound && ParSelector->SelectTerminal(static_cast<std::uint16_t>(bound->GetTerminalID())))
        ParSelector->SelectScadaGroup(bound->GetScadaGroupID());
    // Read last, since the change of parent above may have hidden the selector.
    panParameters->setFixedHeight(SectionTitleHeight + (selector->isHidden() ? 0 : selector->height()));
}

// Ties the selected control to the parameter chosen in the selector. The record is changed first
// and the control is then loaded from the record's text, so what is shown cannot differ from what
// is stored.
void TFrameVisual::BindSelectedParameter()
{
    auto* control = dynamic_cast<TVisuParControl*>(CurrentResizer ? CurrentResizer->Target : nullptr);
    if (!DesignMode || !control || !viewInfo)
        return;
    TObjectPerFormRecord* record = viewInfo->Objects->FindByID(control->ObjectID);
    PushUndo(1, record);
    TScadaGroupItem* group = ParSelector ? ParSelector->CurrentScadaGroup() : nullptr;
    const TDefParameter* parameter = ParSelector ? ParSelector->CurrentParameter() : nullptr;
    if (!group || !parameter || !record)
        return;
    WriteParameterBinding(record, group);
    // The group's part of the binding is written by WriteParameterBinding; the parameter's id is
    // added separately.
    record->Properties.SetValue(QStringLiteral("Parameter.ParID"), QString::number(parameter->ParID));
    viewInfo->Objects->UpdateRecord(record);
    try {
        ApplyPropertyLines(*control, record->Properties.CommaText());
    } catch (const EPropertyValueError&) {
        // The binding's lines are numbers the frame wrote itself.
    }
    BuildPropertyList();
    control->Invalidate();
}
