/*
 * Builds the widgets of the MP-Bus frame: a table of bus positions, and a hosted panel with an
 * information group and a settings group. The constructor runs the builders in a fixed order,
 * because the settings group is placed in the panel that the information builder creates. Captions
 * come from runs of consecutive text numbers, so the order of the widget tables must match the
 * order of the texts. The fields of both groups start disabled. A separate function, independent
 * of the frame, asks for a four-part serial number in a modal dialog.
 */
#include "devices/mpbus/FrameToolTarn_MPBus.h"

#include "app/core/HostedPanel.h"
#include "app/core/MessageDialogs.h"
#include "app/core/ModalHost.h"
#include "devices/mpbus/MPBusTexts.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <memory>

namespace {

constexpr int RowHeight = 24;
constexpr int EditHeight = 21;
constexpr int SerialWidth = 49;
// The four serial edits of a row start at 88, 144, 200 and 256; the last ends at 305, clear of the
// state field at 328.
constexpr int SerialLeft = 88;
constexpr int SerialStep = 56;
constexpr int LabelWidth = 160;
constexpr int ValueLeft = 168;
constexpr int ValueWidth = 105;
// The twelve information captions take 98511 to 98522 and the eleven settings captions 98526 to
// 98536. A row added to either table needs its text at the matching place in the run.
constexpr std::int32_t FirstInfoText = 98511;
constexpr std::int32_t FirstSettingText = 98526;
constexpr std::int32_t TypeItems = 98539;
constexpr std::int32_t BusOffItems = 98540;
constexpr std::int32_t DirectionItems = 98541;
constexpr std::int32_t SensorModeItems = 98542;
constexpr std::int32_t OperationModeItems = 98543;

// The parent owns the edit, as with the two helpers below; callers keep plain pointers and must
// not delete them.
QLineEdit* MPBusEdit(QWidget* parent, int x, int y, int w, bool readOnly)
{
    auto* edit = new QLineEdit(parent);
    edit->setGeometry(x, y, w, EditHeight);
    edit->setReadOnly(readOnly);
    return edit;
}

QLabel* MPBusLabel(QWidget* parent, const QString& caption, int x, int y, int w)
{
    auto* label = new QLabel(caption, parent);
    // Three pixels lower than the edit of the same row, so that the 16 high caption sits about
    // mid-height beside it.
    label->setGeometry(x, y + 3, w, 16);
    return label;
}

QComboBox* MPBusList(QWidget* parent, std::int32_t itemsText, int y)
{
    auto* list = new QComboBox(parent);
    list->setGeometry(ValueLeft, y, ValueWidth, EditHeight + 1);
    // One text holds all items, separated by commas: an item cannot contain a comma itself, and
    // the order in the text decides the item indexes.
    list->addItems(mptext::Text(itemsText).split(QLatin1Char(',')));
    list->setEnabled(false);
    return list;
}

} // namespace

TfrmToolTarn_MPBus::TfrmToolTarn_MPBus(QWidget* owner) : QWidget(owner)
{
    resize(1057, 577);
    BuildPositions();
    BuildInfo();
    BuildSettings();
}

TfrmToolTarn_MPBus::~TfrmToolTarn_MPBus() = default;

void TfrmToolTarn_MPBus::BuildPositions()
{
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(0, 0, 489, 457);
    for (int r = 0; r < Positions; ++r) {
        // Eight places to a bus, buses counted from 0 and places from 1: row 8 becomes
        // "MP-BUS-1/1" at y 200, with edits edSN111 to edSN114.
        const int bus = r / 8;
        const int place = r % 8 + 1;
        const int y = 8 + r * RowHeight;
        MPBusLabel(Panel1, QStringLiteral("MP-BUS-%1/%2").arg(bus).arg(place), 8, y, 76);
        TPositionRow& row = Rows[static_cast<std::size_t>(r)];
        for (int k = 0; k < 4; ++k) {
            row.Serial[static_cast<std::size_t>(k)] = MPBusEdit(Panel1, SerialLeft + k * SerialStep, y, SerialWidth, false);
            row.Serial[static_cast<std::size_t>(k)]->setObjectName(QStringLiteral("edSN%1%2%3").arg(bus).arg(place).arg(k + 1));
        }
        row.State = MPBusEdit(Panel1, 328, y, 73, true);
        row.State->setObjectName(QStringLiteral("edState%1%2").arg(bus).arg(place));
        row.Position = MPBusEdit(Panel1, 416, y, 49, true);
        row.Position->setObjectName(QStringLiteral("edPosition%1%2").arg(bus).arg(place));
    }
    // The buttons follow the last row. The panel is 457 high, which leaves room for at most 17
    // rows: the buttons then start at 424 and end at 449.
    const int y = 8 + Positions * RowHeight + 8;
    butDefaults = new QPushButton(mptext::Text(mptext::Defaults), Panel1);
    butDefaults->setGeometry(8, y, 180, 25);
    butDefaults->setEnabled(false);
    butLijst = new QPushButton(mptext::Text(mptext::Apply), Panel1);
    butLijst->setGeometry(200, y, 90, 25);
    butLijstLezen = new QPushButton(mptext::Text(mptext::Read), Panel1);
    butLijstLezen->setGeometry(296, y, 90, 25);
}

void TfrmToolTarn_MPBus::BuildInfo()
{
    panInfo = new THostedPanel(this);
    panInfo->setObjectName(QStringLiteral("panInfo"));
    panInfo->setFrameShape(QFrame::NoFrame);
    panInfo->setGeometry(0, 0, 601, 385);
    gbInfo = new QGroupBox(mptext::Text(mptext::Information), panInfo);
    gbInfo->setGeometry(4, 4, 292, 377);
    // The place in this array decides both row and caption: edOperatingTime, at index 2, gets y 68
    // and text 98513.
    QLineEdit** edits[] = {&edState,      &edVersion,  &edOperatingTime, &edActiveTime, &edUtilization, &edMode,
                           &edPositie,    &edSensorValue, &edReqSpeed,   &edActSpeed,   &edRange,       &edTorqueLimit};
    int y = 20;
    for (std::size_t i = 0; i < std::size(edits); ++i, y += RowHeight) {
        MPBusLabel(gbInfo, mptext::Text(FirstInfoText + static_cast<std::int32_t>(i)), 8, y, LabelWidth);
        QLineEdit* edit = MPBusEdit(gbInfo, ValueLeft, y, ValueWidth, true);
        edit->setEnabled(false);
        *edits[i] = edit;
    }
    // The one field of this group that accepts typing, once it is enabled.
    edTorqueLimit->setReadOnly(false);
    butLees = new QPushButton(mptext::Text(mptext::Read), gbInfo);
    // After the loop y is already one row past the last edit: 20 + 12 * 24 = 308, so the button
    // sits at 312.
    butLees->setGeometry(ValueLeft, y + 4, ValueWidth, 25);
    butLees->setEnabled(false);
}

void TfrmToolTarn_MPBus::BuildSettings()
{
    gbSettings = new QGroupBox(mptext::Text(mptext::Settings), panInfo);
    gbSettings->setGeometry(302, 4, 295, 377);
    int y = 20;
    MPBusLabel(gbSettings, mptext::Text(mptext::SerialNo), 8, y, 80);
    for (std::size_t k = 0; k < edSerialNo.size(); ++k) {
        edSerialNo[k] = MPBusEdit(gbSettings, 88 + static_cast<int>(k) * 50, y, 46, false);
        edSerialNo[k]->setEnabled(false);
    }
    // The settings in their order, each a list (with its items) or an edit.
    struct TSetting {
        // Exactly one of List and Edit must be set, since a row without a List has its Edit
        // dereferenced unchecked. Items counts only for a list.
        QComboBox** List;
        std::int32_t Items;
        QLineEdit** Edit;
    };
    const TSetting settings[] = {{&cbType, TypeItems, nullptr},         {nullptr, 0, &edWatchdog},
                                 {&cbBusOffAction, BusOffItems, nullptr}, {&cbDirection, DirectionItems, nullptr},
                                 {nullptr, 0, &edTransitTime},          {nullptr, 0, &edMin},
                                 {nullptr, 0, &edMid},                  {nullptr, 0, &edMax},
                                 {nullptr, 0, &edManual},               {&cbSensorMode, SensorModeItems, nullptr},
                                 {&cbOperationMode, OperationModeItems, nullptr}};
    std::int32_t caption = FirstSettingText;
    for (const TSetting& s : settings) {
        // Stepped before use, because the serial number holds the row at 20: cbType lands at 44
        // with text 98526, edWatchdog at 68 with 98527.
        y += RowHeight;
        MPBusLabel(gbSettings, mptext::Text(caption++), 8, y, LabelWidth);
        if (s.List) {
            *s.List = MPBusList(gbSettings, s.Items, y);
        } else {
            *s.Edit = MPBusEdit(gbSettings, ValueLeft, y, ValueWidth, false);
            (*s.Edit)->setEnabled(false);
        }
    }
}

// True only when the user confirms and all four parts are numbers other than 0. Cancel leaves
// `serial` as it was; after a confirmed but refused entry, the parts up to the refused one have
// been replaced.
bool AskMPSerialNumber(TMPSerialNumber& serial)
{
    auto frame = std::make_unique<THostedPanel>();
    frame->resize(313, 41);
    MPBusLabel(frame.get(), mptext::Text(mptext::SerialPrompt), 8, 5, 70);
    std::array<QLineEdit*, 4> edits{};
    for (std::size_t k = 0; k < edits.size(); ++k) {
        edits[k] = MPBusEdit(frame.get(), 80 + static_cast<int>(k) * 56, 8, 49, false);
        // A part of 0 means not known and is shown as an empty edit.
        if (serial[k] != 0)
            edits[k]->setText(QString::number(serial[k]));
    }
    // The host gives the panel back to no one: the frame goes with this function either way.
    auto host = std::make_unique<TfrmModal>(nullptr, frame.get(), mptext::Text(mptext::Ok), mptext::Text(mptext::Cancel));
    host->FFocusControl = edits[0];
    host->setWindowTitle(mptext::Text(mptext::SerialCaption));
    if (ShowDialogModal(*host) != TfrmModal::mrOk)
        return false;
    for (std::size_t k = 0; k < edits.size(); ++k) {
        bool ok = false;
        const int value = edits[k]->text().trimmed().toInt(&ok);
        serial[k] = static_cast<std::uint16_t>(ok ? value : 0);
        // Empty or non-numeric text has become 0 above, so this one test refuses it together with
        // a typed 0.
        if (serial[k] == 0)
            return false;
    }
    return true;
}
