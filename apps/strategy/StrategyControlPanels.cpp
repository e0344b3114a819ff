// The strategy control's options and confirmation panels over a dimmed picture of the control.
#include "apps/strategy/StrategyControl.h"

#include "apps/strategy/StrategyCodes.h"
#include "client/ClientCore.h"
#include "controls/BrakvelButton.h"
#include "controls/BrakvelComboBox.h"
#include "controls/BrakvelImage.h"
#include "controls/BrakvelLabel.h"
#include "controls/BrakvelWindow.h"
#include "gfx/TabSet.h"

#include <QPainter>

using bkv::controls::TBrakvelComboBox;
using bkv::controls::TBrakvelImage;
using bkv::controls::TBrakvelLabel;
using bkv::controls::TBrakvelWindow;
using bkv::controls::TButton;

namespace {
constexpr std::int32_t OptionsCaptionTextID = 3408;
constexpr std::int32_t TypeCaptionTextID = 3404;
constexpr std::int32_t DaysCaptionTextID = 3405;
constexpr std::int32_t ClockCaptionTextID = 3406;
constexpr std::int32_t EndCaptionTextID = 3407;
constexpr std::int32_t TypeItemsTextID = 3409;
constexpr std::int32_t SaveTextID = 10116;
constexpr std::int32_t ConfirmTextID = 10113;
constexpr std::int32_t QuestionTextID = 3415;
constexpr std::int32_t MergeTextID = 3416;
constexpr std::int32_t RemoveTextID = 3417;
constexpr std::int32_t BusyTextID = 3497;
constexpr int VerticalCentre = 2; // the label's line alignment: centred

TBrakvelLabel* Caption(TBox* parent, std::int32_t textId, const TBoxSize& width)
{
    auto* label = new TBrakvelLabel(parent);
    label->SetLayout(20, BoxSizeAuto, BoxSizeAuto, BoxSizeAuto, width, 20, ui::alNone, ui::alTop);
    label->SetCaption(ClientText(textId));
    label->SetLineAlignment(VerticalCentre);
    return label;
}

// Without editable the list cannot be dropped down, so the choice is displayed but not changed
// there.
TBrakvelComboBox* Choice(TBox* parent, bool editable)
{
    auto* combo = new TBrakvelComboBox(parent);
    // As high as the caption it stands beside.
    combo->SetLayout(0, BoxSizeAuto, BoxSizeAuto, BoxSizeAuto, 150, 20, ui::alNone, ui::alTop);
    combo->DropDownEnabled = editable;
    return combo;
}

TButton* Button(TBox* parent, std::int32_t textId)
{
    auto* button = new TButton(parent);
    button->SetLayout(BoxSizeAuto, BoxSizeAuto, BoxSizeAuto, BoxSizeAuto, 140, 30, ui::alLeft, ui::alNone);
    button->SetCaption(ClientText(textId));
    return button;
}
} // namespace

// Builds both overlays once. The images come first because each window is created inside its
// image, and everything starts hidden until the toggling methods below show it.
void TStrategyControl::BuildPanels()
{
    // The overlays show the control's snapshot, which the control keeps.
    imgOptions = new TBrakvelImage(this);
    imgOptions->ImageNotOwned = true;
    imgOptions->SetVisible(false);
    imgConfirm = new TBrakvelImage(this);
    imgConfirm->ImageNotOwned = true;
    imgConfirm->SetVisible(false);

    winOptions = new TBrakvelWindow(imgOptions);
    winOptions->SetLayout(70, 100, 70, 100, BoxSizeAuto, BoxSizeAuto, ui::alNone, ui::alNone);
    winOptions->Caption = ClientText(OptionsCaptionTextID);
    winOptions->OnClose = rtl::TNotifyEvent(this, &TStrategyControl::OptionsClose);
    winOptions->SetVisible(false);
    // Captions and values are two separate columns that match by order and by the row height of 20
    // alone. A row added to one needs its partner at the same place in the other.
    boxCaptions = new TBox(winOptions);
    boxCaptions->SetLayout(BoxSizeAuto, 50, BoxSizeAuto, BoxSizeAuto, 250, BoxSizeAuto, ui::alLeft, ui::alNone);
    Caption(boxCaptions, TypeCaptionTextID, BoxSizeAuto);
    labDaysCaption = Caption(boxCaptions, DaysCaptionTextID, 200);
    Caption(boxCaptions, ClockCaptionTextID, BoxSizeAuto);
    labEndCaption = Caption(boxCaptions, EndCaptionTextID, BoxSizeAuto);
    boxValues = new TBox(winOptions);
    boxValues->SetLayout(BoxSizeAuto, 50, BoxSizeAuto, BoxSizeAuto, BoxSizeAuto, BoxSizeAuto, ui::alLeft, ui::alNone);
    cboType = Choice(boxValues, Editable);
    // DrawLegend picks entries 2 and 3 of this same text by position, so the order of the items
    // matters beyond this list.
    for (const QString& item : ClientText(TypeItemsTextID).split(QLatin1Char(',')))
        cboType->AddItem(item, nullptr);
    // Attached after the items are in, so filling the list cannot run the handler.
    cboType->OnChange = rtl::TNotifyEvent(this, &TStrategyControl::StrategyTypeChange);
    labDays = new TBrakvelLabel(boxValues);
    labDays->SetLayout(0, BoxSizeAuto, BoxSizeAuto, BoxSizeAuto, 150, 20, ui::alNone, ui::alTop);
    labDays->Editable = Editable;
    labDays->OnChange = rtl::TNotifyEvent(this, &TStrategyControl::DaysTextChange);
    cboClock = Choice(boxValues, Editable);
    cboRunMode = Choice(boxValues, Editable);
    btnSave = new TButton(boxValues);
    btnSave->SetLayout(BoxSizeAuto, BoxSizeAuto, BoxSizeAuto, BoxSizeAuto, 70, 30, ui::alLeft, ui::alTop);
    btnSave->SetCaption(ClientText(SaveTextID));
    // Without the right to edit there is nothing to save, so the button is hidden, just as the
    // fields above are locked.
    btnSave->SetVisible(Editable);
    btnSave->OnClick = rtl::TNotifyEvent(this, &TStrategyControl::OptionsSaveClick);

    // This window is not hidden itself: ShowConfirmPanel switches the image around it, and the
    // window goes along.
    winConfirm = new TBrakvelWindow(imgConfirm);
    winConfirm->SetLayout(70, 100, 70, 100, BoxSizeAuto, BoxSizeAuto, ui::alNone, ui::alNone);
    winConfirm->Caption = ClientText(ConfirmTextID);
    // An empty box of 150 pixels that pushes the question and the buttons down from the top.
    auto* spacer = new TBox(winConfirm);
    spacer->SetLayout(BoxSizeAuto, BoxSizeAuto, BoxSizeAuto, BoxSizeAuto, BoxSizeAuto, 150, ui::alNone, ui::alTop);
    labQuestion = new TBrakvelLabel(winConfirm);
    labQuestion->SetLayout(110, BoxSizeAuto, BoxSizeAuto, BoxSizeAuto, 320, 50, ui::alNone, ui::alTop);
    labQuestion->SetCaption(ClientText(QuestionTextID));
    auto* buttons = new TBox(winConfirm);
    buttons->SetLayout(BoxSizeAuto, BoxSizeAuto, BoxSizeAuto, BoxSizeAuto, 420, 50, ui::alNone, ui::alTop);
    btnCancel = Button(buttons, CancelTextID);
    btnMerge = Button(buttons, MergeTextID);
    btnRemove = Button(buttons, RemoveTextID);
    // All three buttons lead to one handler, which has to tell them apart.
    for (TButton* button : {btnCancel, btnMerge, btnRemove})
        button->OnClick = rtl::TNotifyEvent(this, &TStrategyControl::ConfirmClick);
}

// Paints the whole control into a bitmap and darkens it, to stand behind a panel. A text id of 0
// leaves out the message. It must run while the graph is still visible, since Paint skips the plot
// once boxGraph is hidden. The minimum size of 1 keeps the image valid for a control without area.
void TStrategyControl::TakeSnapshot(std::int32_t textId)
{
    snapshot = QImage(std::max(1, GetWidth()), std::max(1, GetHeight()), QImage::Format_ARGB32);
    snapshot.fill(Qt::white);
    QPainter g(&snapshot);
    PaintTo(g, ui::Region(QRect(0, 0, snapshot.width(), snapshot.height())));
    if (textId != 0) {
        QFont font(QStringLiteral("Arial"));
        font.setPointSize(18);
        g.setFont(font);
        g.setPen(Qt::black);
        g.drawText(QPointF(snapshot.width() / 2.0 - 150, snapshot.height() / 3.0), ClientText(textId));
    }
    // The dimming comes last and so covers the message as well. Black at alpha 100 of 255 turns
    // white into a grey of 155.
    g.fillRect(snapshot.rect(), QColor(0, 0, 0, 100));
}

// Swaps the contents of the options window for the question, or back. The options image and window
// keep their own visibility.
void TStrategyControl::ShowConfirmPanel(bool show)
{
    imgConfirm->SetVisible(show);
    boxCaptions->SetVisible(!show);
    boxValues->SetVisible(!show);
    Invalidate();
}

// Opens or closes according to whether the image is visible now, so calling it twice restores the
// first state. The picture is not taken here: a caller that opens the panel must set a fresh
// snapshot beforehand.
void TStrategyControl::ToggleOptionsPanel()
{
    const bool open = !imgOptions->Visible;
    imgOptions->SetVisible(open);
    winOptions->SetVisible(open);
    if (open)
        imgOptions->SetLayout(0, 0, BoxSizeAuto, BoxSizeAuto, BoxSizeAuto, BoxSizeAuto, ui::alNone, ui::alNone);
    boxTopBar->SetVisible(!open);
    boxGraph->SetVisible(!open);
    boxLower->SetVisible(!open);
    tabStrategies->Invalidate();
    // The boxes have just changed visibility, so the layout is worked out anew before the repaint.
    Realign();
    Invalidate();
}

// Shows the dimmed picture with the busy text and no window. It expects the panel to be closed,
// because the toggle would close an open one.
void TStrategyControl::ShowBusy()
{
    TakeSnapshot(BusyTextID);
    imgOptions->SetImage(&snapshot);
    ToggleOptionsPanel();
    // Has to follow the toggle, which makes the window visible on opening.
    winOptions->SetVisible(false);
}
