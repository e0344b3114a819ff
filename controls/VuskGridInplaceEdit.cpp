/*
 * Edits the text of the grid's current cell, with a button and a drop-down where the column asks
 * for one. UpdateContents loads the cell and posts an event that opens the drop-down once the
 * editor is visible. DropDown then takes one of two paths: a custom control runs modally in a
 * pop-up host, or a list opens beside the editor and stays until it is closed. Both paths settle
 * Modified first and hide the editor after, because the grid's SetEditText writes nothing unless
 * Modified is true. For the kinds with a button, keys pass through DoDropDownKeys before they
 * reach the text or the list.
 */
#include "controls/VuskGridInplaceEdit.h"

#include "controls/VuskDrawGrid.h"
#include "controls/VuskPopupHost.h"
#include "controls/VuskPopupListBox.h"
#include "gfx/DrawFunctions.h"
#include "gfx/MultipleMonitor.h"
#include "gfx/ResourceImages.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/ModalResult.h"
#include "platform/ui/ScreenSources.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QStyle>

#include <algorithm>

namespace {

// Posted to the editor when a cell with a drop-down is loaded: the list opens once the editor shows.
const QEvent::Type DropDownEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

rtl::TRect WorkAreaAt(const QPoint& corner)
{
    rtl::TRect area;
    if (GetMonitorWorkArea(corner, area))
        return area;
    // A corner on no monitor takes the primary screen's work area.
    const std::vector<ui::MonitorArea> monitors = ui::MonitorAreas();
    const QRect work = !monitors.empty() ? monitors.front().WorkArea
                       : QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry()
                                                           : QRect(0, 0, 1024, 768);
    // QRect's right() and bottom() are the last pixels inside, while this rectangle ends at the
    // first ones outside: a work area 1024 wide from 0 has right() 1023 and gives 1024.
    return {work.left(), work.top(), work.right() + 1, work.bottom() + 1};
}

} // namespace

TVuskGridInplaceEdit::TVuskGridInplaceEdit(TVuskDrawGrid* grid) : ui::TInplaceEdit(grid)
{
    ButtonWidth = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    PickList = new TVuskPopupListBox(this);
    PickList->OnCloseUp = TVuskPopupListBox::TCloseUpEvent(this, &TVuskGridInplaceEdit::ListCloseUp);
    ActiveList = PickList;
    setMouseTracking(true);
}

TVuskGridInplaceEdit::~TVuskGridInplaceEdit()
{
    qApp->removeEventFilter(this);
}

TVuskDrawGrid* TVuskGridInplaceEdit::DataGrid() const
{
    return static_cast<TVuskDrawGrid*>(Grid());
}

void TVuskGridInplaceEdit::UpdateContents()
{
    TVuskDrawGrid* grid = DataGrid();
    TVuskColumn* column = grid->GetGridColumn(grid->Col());
    EditStyle = column ? column->EditControl : cecText;
    const rtl::TRect cell = grid->CellRect(grid->Col(), grid->Row());
    setGeometry(cell.Left, cell.Top, cell.Width(), cell.Height());
    // Needs EditStyle, by which it keeps room for the button. It is called outright because Qt
    // sends no resize event for a cell of the same size, though the editor kind may differ.
    BoundsChanged();
    if (EditStyle == cecComboBox || EditStyle == cecListBox || EditStyle == cecCustomDropDown) {
        if (EditStyle != cecCustomDropDown) {
            ActiveList = PickList;
            PickList->OnMouseUp = TVuskPopupListBox::TListMouseEvent(this, &TVuskGridInplaceEdit::ListMouseUp);
        }
        QCoreApplication::postEvent(this, new QEvent(DropDownEvent));
    }
    setText(QString());
    // These go back to their defaults before GetCellEditText, so that what its handlers set for
    // this cell is kept.
    ShowOkButton = true;
    PickList->OnDrawItem = {};
    PickList->SetItemHeight(16);
    SetEditMask(grid->GetEditMask(grid->Col(), grid->Row()));
    setText(grid->GetCellEditText(grid->Col(), grid->Row()));
    setMaxLength(column && column->MaxLength > 0 ? column->MaxLength : 32767);
    // Last, since loading a cell is not an edit: with Modified left true the grid would write the
    // text back.
    setModified(false);
}

bool TVuskGridInplaceEdit::event(QEvent* event)
{
    if (event->type() == DropDownEvent) {
        // An editor closed again before the message came opens nothing.
        if (isVisible())
            DropDown();
        return true;
    }
    return ui::TInplaceEdit::event(event);
}

void TVuskGridInplaceEdit::hideEvent(QHideEvent* event)
{
    // The list is a window of its own: an editor hidden by the grid (a cancelled edit, a menu,
    // a deleted row) takes it along, or it stays drawn over the page.
    if (ListVisible) {
        // CloseUp is not used here: it would also change Modified and ask the grid to hide an
        // editor that is already hiding.
        StopTracking();
        ActiveList->hide();
        ListVisible = false;
    }
    ui::TInplaceEdit::hideEvent(event);
}

// ---- geometry and painting ----

void TVuskGridInplaceEdit::BoundsChanged()
{
    // Centres the text in tall cells: a height of 24 gives top 5 and bottom 21. Up to 18 pixels
    // the text runs from 2 to the full height.
    int top = 2;
    int bottom = height();
    if (height() > 18) {
        top = 2 + (height() - 18) / 2;
        bottom = height() - (height() - 18) / 2;
    }
    textRect = {3, top, width() - 2, bottom};
    if (EditStyle != cecText) {
        if (DataGrid()->UseRightToLeftAlignment())
            textRect.Left += ButtonWidth - 2;
        else
            textRect.Right -= ButtonWidth + 1;
    }
    DecimalKeyDown = true;
    // Qt wants margins as distances from each edge, not coordinates: with a width of 100 and a
    // 16-pixel button at the right, Right is 98 - 17 = 81 and the right margin 19.
    setTextMargins(textRect.Left, textRect.Top, width() - textRect.Right, height() - textRect.Bottom);
}

rtl::TRect TVuskGridInplaceEdit::ButtonRect() const
{
    if (DataGrid()->UseRightToLeftAlignment())
        return {0, 0, ButtonWidth, height()};
    return {width() - ButtonWidth, 0, width(), height()};
}

bool TVuskGridInplaceEdit::OverButton(const QPoint& p) const
{
    return rtl::PtInRect(ButtonRect(), p.x(), p.y());
}

void TVuskGridInplaceEdit::paintEvent(QPaintEvent* event)
{
    ui::TInplaceEdit::paintEvent(event);
    if (EditStyle == cecText)
        return;
    QPainter painter(this);
    ui::TCanvas canvas(painter);
    rtl::TRect r = ButtonRect();
    canvas.Brush = {rtl::clWhite, ui::bsSolid};
    canvas.FillRect(r);
    DrawGridButton(canvas, r, 3);
    if (const QImage* glyphs = GetResourceImage(QStringLiteral("GRIDEDIT_GLYPHS"), 0, 0)) {
        canvas.Brush = {rtl::clWhite, ui::bsSolid};
        canvas.BrushCopy({r.Left + 4, r.Top + 7, r.Left + 13, r.Top + 11}, *glyphs, {27, 0, 36, 4}, rtl::clPurple);
    }
}

// ---- the button ----

void TVuskGridInplaceEdit::mousePressEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    if (event->button() == Qt::LeftButton && EditStyle != cecText && OverButton(p)) {
        if (ListVisible) {
            CloseUp(false);
        } else {
            // The grab keeps moves coming to the editor after the pointer leaves it, so
            // mouseMoveEvent can hand a drag over to the list.
            grabMouse();
            Tracking = true;
            TrackButton(p.x(), p.y());
            if (ActiveList)
                DropDown();
        }
    }
    // Closing the list or ending a custom drop-down hides the editor, and a hidden one must not
    // take the press.
    if (isVisible())
        ui::TInplaceEdit::mousePressEvent(event);
}

void TVuskGridInplaceEdit::TrackButton(int x, int y)
{
    const bool pressed = OverButton(QPoint(x, y));
    if (pressed == Pressed)
        return;
    Pressed = pressed;
    const rtl::TRect r = ButtonRect();
    update(QRect(r.Left, r.Top, r.Width(), r.Height()));
}

void TVuskGridInplaceEdit::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    if (EditStyle != cecText && OverButton(p))
        setCursor(Qt::ArrowCursor);
    else
        unsetCursor();
    if (Tracking) {
        TrackButton(p.x(), p.y());
        if (ListVisible) {
            const QPoint inList = PickList->viewport()->mapFromGlobal(mapToGlobal(p));
            if (PickList->viewport()->rect().contains(inList)) {
                // A drag from the button into the list goes on as a press in the list.
                StopTracking();
                QMouseEvent press(QEvent::MouseButtonPress, QPointF(inList), QPointF(mapToGlobal(p)), Qt::LeftButton,
                                  Qt::LeftButton, Qt::NoModifier);
                QApplication::sendEvent(PickList->viewport(), &press);
            }
        }
    }
    ui::TInplaceEdit::mouseMoveEvent(event);
}

void TVuskGridInplaceEdit::mouseReleaseEvent(QMouseEvent* event)
{
    StopTracking();
    ui::TInplaceEdit::mouseReleaseEvent(event);
}

void TVuskGridInplaceEdit::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (EditStyle != cecText && OverButton(event->position().toPoint()))
        return;
    ui::TInplaceEdit::mouseDoubleClickEvent(event);
}

void TVuskGridInplaceEdit::StopTracking()
{
    if (!Tracking)
        return;
    // (-1, -1) is outside the button in either alignment, so Pressed becomes false.
    TrackButton(-1, -1);
    Tracking = false;
    releaseMouse();
}

void TVuskGridInplaceEdit::CancelMode(QWidget* sender)
{
    StopTracking();
    // The editor and its list belong together, so neither closes the drop-down; another sender
    // does, without accepting.
    if (sender != this && sender != ActiveList)
        CloseUp(false);
}

// ---- dropping down ----

void TVuskGridInplaceEdit::DropDown()
{
    const QPoint corner = mapToGlobal(QPoint(0, 0));
    const rtl::TRect workArea = WorkAreaAt(corner);
    if (CustomDropDown)
        DropDownCustom(workArea, corner);
    else if (!ListVisible && ActiveList)
        DropDownList(workArea, corner);
}

void TVuskGridInplaceEdit::DropDownCustom(const rtl::TRect& workArea, const QPoint& corner)
{
    QWidget* control = CustomDropDown;
    QWidget* formerParent = control->parentWidget();
    DropDownHost = new TfrmVuskPopupHost(this);
    // Runs after a normal end and after an exception. The control leaves the host before the host
    // is deleted, since a Qt parent deletes its children. With CustomDropDown cleared, a later
    // DropDown turns to the list unless a control is set again.
    const auto cleanUp = [&] {
        qApp->removeEventFilter(this);
        control->setParent(formerParent);
        CustomDropDown = nullptr;
        delete DropDownHost;
        DropDownHost = nullptr;
    };
    try {
        TfrmVuskPopupHost* host = DropDownHost;
        host->SetShowOkButton(ShowOkButton);
        host->SetHostedControl(control);
        host->resize(control->width() + 1, control->height() + (ShowOkButton ? host->panOK->height() : 0));
        // The host previews the keys of everything it holds.
        qApp->installEventFilter(this);
        int x = corner.x();
        if (x + host->width() > workArea.Right)
            x = workArea.Right - host->width();
        int y = corner.y() + height();
        // Goes above the cell unless 32 pixels stay free under the host. With Bottom at 1080, a
        // cell from 800 to 820 and a host 300 high, 820 + 300 = 1120 passes 1048, so the host
        // starts at 500.
        if (y + host->height() > workArea.Bottom - 32)
            y = corner.y() - host->height();
        if (y < workArea.Top)
            y = workArea.Top;
        host->move(x, y);
        if (DropDownFocusControl)
            DropDownFocusControl->setFocus(Qt::OtherFocusReason);
        // Blocks until the host ends, for instance by SetDropDownResult or Escape. Only mrOk marks
        // the text as modified, and that is settled before HideEditor.
        const int result = host->exec();
        SetModified(result == ui::mrOk);
        DropDownFocusControl = nullptr;
        DataGrid()->setFocus(Qt::OtherFocusReason);
        DataGrid()->HideEditor();
        control->setVisible(false);
    } catch (...) {
        cleanUp();
        throw;
    }
    cleanUp();
}

bool TVuskGridInplaceEdit::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !DropDownHost)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != DropDownHost)
        return false;
    auto* keyEvent = static_cast<QKeyEvent*>(event);
    std::uint16_t key = ui::VirtualKeyOf(*keyEvent);
    if (key != ui::VK_ESCAPE)
        return false;
    TVuskDrawGrid* grid = DataGrid();
    // The grid's handler sees Escape first; the key is tested again after it, so only one that is
    // still Escape cancels. The filter returns false even then, and the key goes on to its
    // receiver.
    if (!grid->OnKeyDown.IsEmpty())
        grid->OnKeyDown(DropDownHost, key, ui::ShiftOf(*keyEvent));
    if (key == ui::VK_ESCAPE)
        ui::SetModalResult(DropDownHost, ui::mrCancel);
    return false;
}

void TVuskGridInplaceEdit::DropDownList(const rtl::TRect& workArea, const QPoint& corner)
{
    if (ActiveList == PickList) {
        PickList->SetFilterText(QString());
        PickList->Color = rtl::clWindow;
        PickList->Font = DataGrid()->CellFont();
        PickList->setFont(font());
        const int count = PickList->Items().Count();
        const int itemHeight = PickList->ItemHeight();
        const int frame = 2 * PickList->frameWidth();
        // At most 8 entries show: 20 entries of 16 pixels give 132, 3 give 52.
        const int listHeight = itemHeight * std::min(count, 8) + 4;
        PickList->SetItemIndex(PickList->Items().IndexOf(text()));
        const int scrollBar = count > 8 ? PickList->style()->pixelMetric(QStyle::PM_ScrollBarExtent) : 0;
        int clientWidth = width() - frame - scrollBar;
        const QFontMetrics metrics(PickList->Font.ToQFont());
        for (int i = 0; i < count; ++i)
            clientWidth = std::max(clientWidth, metrics.horizontalAdvance(PickList->Items().Strings(i)));
        // A list that would pass the right edge is narrowed, not moved: from x 1800 with Right at
        // 1920 the client width becomes 1920 - 32 - 1800 = 88.
        if (corner.x() + clientWidth > workArea.Right)
            clientWidth = workArea.Right - 32 - corner.x();
        PickList->resize(clientWidth + frame + scrollBar, listHeight);
    }
    int y = corner.y() + height();
    if (y + ActiveList->height() > workArea.Bottom)
        y = corner.y() - ActiveList->height();
    ActiveList->move(corner.x(), y);
    ActiveList->show();
    ListVisible = true;
    update();
    // The focus stays with the editor, so typing goes on there and keyPressEvent passes it to the
    // list.
    setFocus(Qt::OtherFocusReason);
}

void TVuskGridInplaceEdit::CloseUp(bool accept)
{
    if (!ListVisible)
        return;
    if (QWidget* grabber = QWidget::mouseGrabber())
        grabber->releaseMouse();
    if (accept) {
        PickedObject = nullptr;
        // With no entry selected, the typed text stays as the accepted value and PickedObject is
        // null.
        const int index = PickList->GetItemIndex();
        if (index >= 0 && (EditStyle == cecComboBox || EditStyle == cecListBox)) {
            setText(PickList->Items().Strings(index));
            PickedObject = PickList->Items().Objects(index);
        }
        SetModified(true);
    }
    // Closing without accepting clears Modified, so text typed to filter the list is not written
    // to the cell either.
    SetModified(Modified() && accept);
    ActiveList->hide();
    // Cleared before HideEditor, or hideEvent would close the list a second time.
    ListVisible = false;
    update();
    DataGrid()->HideEditor();
}

void TVuskGridInplaceEdit::SetDropDownResult(int modalResult)
{
    if (DropDownHost)
        ui::SetModalResult(DropDownHost, modalResult);
}

void TVuskGridInplaceEdit::ListMouseUp(ui::TMouseButton button, int x, int y)
{
    if (button == ui::mbLeft)
        CloseUp(PickList->rect().contains(x, y));
}

// ---- keys ----

void TVuskGridInplaceEdit::DoDropDownKeys(std::uint16_t& key, ui::TShiftState shift)
{
    // A key set to 0 is used up, and keyPressEvent stops there. Enter and Escape are taken only
    // with an open list and without Alt; otherwise they go on to the editor.
    switch (key) {
    case ui::VK_UP:
    case ui::VK_DOWN:
        if (shift.Contains(ui::ssAlt)) {
            if (ListVisible)
                CloseUp(true);
            else
                DropDown();
            key = 0;
        }
        break;
    case ui::VK_RETURN:
    case ui::VK_ESCAPE:
        if (ListVisible && !shift.Contains(ui::ssAlt)) {
            // The character of this key is dropped with it.
            CloseUp(key == ui::VK_RETURN);
            key = 0;
        }
        break;
    default: break;
    }
}

void TVuskGridInplaceEdit::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Paste)) {
        Paste();
        return;
    }
    if (EditStyle == cecText) {
        ui::TInplaceEdit::keyPressEvent(event);
        return;
    }
    std::uint16_t key = ui::VirtualKeyOf(*event);
    DoDropDownKeys(key, ui::ShiftOf(*event));
    if (key == 0)
        return;
    if (!ListVisible) {
        ui::TInplaceEdit::keyPressEvent(event);
        return;
    }
    // Arrows and page keys move in the list; everything else is typed and filters it too.
    if (key != ui::VK_DOWN && key != ui::VK_UP && key != ui::VK_PRIOR && key != ui::VK_NEXT) {
        // Typed first, so that the filter sees the text with the new character in it.
        ui::TInplaceEdit::keyPressEvent(event);
        PickList->SetFilterText(text());
    }
    QKeyEvent copy(event->type(), event->key(), event->modifiers(), event->text());
    QApplication::sendEvent(ActiveList, &copy);
    // Only a combo box takes free text. In the other kinds typing just searches the open list, and
    // CloseUp sets Modified when an entry is accepted.
    if (EditStyle != cecComboBox)
        SetModified(false);
}

void TVuskGridInplaceEdit::KeyDown(std::uint16_t& key, ui::TShiftState shift)
{
    if (EditStyle == cecEllipsis && key == ui::VK_RETURN && shift == ui::TShiftState{ui::ssCtrl}) {
        key = 0;
        return;
    }
    // Remembered for the KeyPress that follows, where the character alone no longer tells the
    // keypad's decimal key from the full stop key.
    DecimalKeyDown = key == ui::VK_DECIMAL;
    ui::TInplaceEdit::KeyDown(key, shift);
}

void TVuskGridInplaceEdit::KeyPress(QChar& key)
{
    // With ',' as the locale's separator, a '.' from the numeric keypad becomes ',', while one
    // from the main keyboard stays.
    if (DecimalKeyDown && UseLocaleDecimalSeparator && key == QChar('.'))
        key = rtl::DefaultFormatSettings().DecimalSeparator;
    ui::TInplaceEdit::KeyPress(key);
}

void TVuskGridInplaceEdit::Paste()
{
    if (isReadOnly())
        return;
    QString pasted = QGuiApplication::clipboard()->text();
    bool replaced = false;
    // Each character is replaced on its own, so a line break of 13 and 10 becomes two spaces.
    for (QChar& c : pasted) {
        if (c == QChar(13) || c == QChar(10) || c == QChar(9)) {
            c = QChar(' ');
            replaced = true;
        }
    }
    insert(pasted);
    if (replaced)
        SetModified(true);
}
