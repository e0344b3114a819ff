// The IO editor: the boards of the parameter's terminal, the position buttons and the index
// field; the board list, the IO types and the buttons serve the link editor too.
#include "views/editor/FrameParsValueEdit.h"

#include "client/ClientCore.h"
#include "client/ExBaseDevice.h"
#include "client/ImplScadaGroupItem.h"
#include "client/ParameterInfoList.h"
#include "client/TerminalDeviceData.h"
#include "client/TerminalsList.h"
#include "client/VuskClient.h"
#include "controls/VuskComboBox.h"
#include "controls/VuskSimpleMenu.h"
#include "localdb/DefParameter.h"
#include "localdb/DeviceRecords.h"
#include "views/editor/ChoiceListItems.h"
#include "views/editor/ValueEntryHelpers.h"

#include <QButtonGroup>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>

#include <algorithm>

using bkv::parvalue::TParValue3;

namespace {
// Edits the address of a terminal input or output as a board, a position on it and, for links, an
// IO type. A choice of board goes through SetSelectedBoard, which refills the IO types and
// rebuilds the position buttons; LayoutLinkControls then decides which controls are shown. The
// entry fields hold the address as text, and buttons and index field follow each other in both
// directions. The typedef class of the first parameter steers nearly everything: classes 1 and 9
// count positions from one, link classes 11 and 12 from zero.
constexpr std::uint8_t NodeItself = 255;
constexpr std::uint8_t HighestPlainNode = 126;
// Bits of FLinkEditFlags, in the order segment, function and index field.
constexpr std::uint8_t LinkFieldsTypable = 0x02 | 0x04 | 0x08;
constexpr int PositionTop = 14;
constexpr int MaxPositions = 255;

// The low byte of Address is the node, the next one the sub-address, where 255 means the node's
// own board. 0xFF05 is node 5 itself and 0x0205 is sub-device 2 of node 5.
std::uint8_t NodeOf(const TBaseDeviceData* board) { return static_cast<std::uint8_t>(board->Address & 0xFF); }
std::uint8_t SubAddressOf(const TBaseDeviceData* board) { return static_cast<std::uint8_t>(board->Address >> 8); }

// A name for the type box and the address it stands for. 0x00011908 is PN 0, segment 1, function
// 25 with 8 buttons.
struct TIOType {
    const char* Name;
    std::uint32_t Code; // PN, segment, function and button count, from the high byte down
};

// The IO types a board of this device type offers to an input link (class 11) or an output link
// (class 12), in their order.
std::vector<TIOType> IOTypesOf(std::uint16_t deviceType, bool output)
{
    const TIOType digIn3{"DIG-in", 0x01010403};
    const TIOType digIn2{"DIG-in", 0x01010402};
    const TIOType digOut16{"DIG-out", 0x02010510};
    const TIOType analogOut{"0 ~ 10V", 0x03012502};
    switch (deviceType) {
    case 4:
        return output ? std::vector<TIOType>{digOut16, analogOut}
                      : std::vector<TIOType>{{"0 ~ 20mA", 0x00011908},
                                             {"0 ~ 10V", 0x00011808},
                                             {"0 ~ 6000 Ohm", 0x00011708},
                                             {"PT1000", 0x01011608},
                                             digIn3};
    case 5:
    case 9:
        // An empty list is a valid answer: the type box and the position buttons then stay hidden
        // in LayoutLinkControls.
        return output ? std::vector<TIOType>{} : std::vector<TIOType>{{"DIG-in", 0x01010410}};
    case 6:
        return output ? std::vector<TIOType>{digOut16} : std::vector<TIOType>{};
    case 8:
        return output ? std::vector<TIOType>{digOut16} : std::vector<TIOType>{digIn3};
    case 12:
        return output ? std::vector<TIOType>{{"DIG-out", 0x0201050C}} : std::vector<TIOType>{digIn3};
    case 13:
        return output ? std::vector<TIOType>{{"DIG-out", 0x02010501}} : std::vector<TIOType>{digIn3};
    case 14:
    case 21:
        return output ? std::vector<TIOType>{{"DIG-out", 0x0201050A}, analogOut} : std::vector<TIOType>{digIn2};
    case 28:
        return output ? std::vector<TIOType>{{"DIG-out", 0x02010502}}
                      : std::vector<TIOType>{{"0 ~ 20mA", 0x00011902},
                                             {"0 ~ 10V", 0x00011802},
                                             {"0 ~ 6000 Ohm", 0x00011704},
                                             {"PT1000", 0x01011604},
                                             digIn2};
    default:
        return {};
    }
}

bool IsLinkClass(std::uint8_t typedefClass) { return typedefClass == 11 || typedefClass == 12; }
bool IsAddressClass(std::uint8_t typedefClass) { return typedefClass == 1 || typedefClass == 9; }
} // namespace

// The class is the high byte of Typedef. Without a parameter or definition the answer is 0, which
// is neither a link nor an address class, so callers skip their special handling.
std::uint8_t TfrmParsValueEdit::FirstTypedefClass() const
{
    const TDefParameter* def = FParameters && FParameters->Count() > 0 ? FParameters->GetItem(0).Parameter : nullptr;
    return def ? static_cast<std::uint8_t>(def->Typedef >> 8) : 0;
}

std::uint8_t TfrmParsValueEdit::FirstTypeSpecifier() const
{
    const TDefParameter* def = FParameters && FParameters->Count() > 0 ? FParameters->GetItem(0).Parameter : nullptr;
    return def ? static_cast<std::uint8_t>((def->Typedef >> 1) & 7) : 0;
}

void TfrmParsValueEdit::SetupIOConfigEditor(const TParameterInfo& entry)
{
    // The buttons must exist before SelectPosition below can check one. The selection made in here
    // still comes from the old field text and is replaced further down.
    RebuildPositionButtons(PositionColumns);
    // The word holds the sub-address, the node and a 16-bit index from the high byte down:
    // 0x02050003 is position 3 on sub-device 2 of node 5.
    const std::uint32_t io = TParValue3::io_word(&FValue);
    const auto node = static_cast<std::uint8_t>(io >> 16);
    const auto subAddress = static_cast<std::uint8_t>(io >> 24);
    const auto index = static_cast<std::uint16_t>(io);
    const unsigned contentType = FValue.content_type;
    const bool allowAll = bkv::parvalue::ContentTypeHasNode(contentType) &&
                          bkv::parvalue::ContentTypeHasAddress(contentType);
    // The flag has to be set before FillBoardList, which reads it to drop the sub-devices.
    if (!allowAll)
        FEditorFlags |= NoSubDevices;
    FillBoardList(entry.Group ? entry.Group->Terminal : 0, allowAll);
    // Index 0 means not connected, whatever node the word names, so the first row is shown.
    if (index != 0)
        SelectBoardByAddress(node, subAddress);
    else
        cboIOBoard01->SetItemIndex(0);

    cboIOBoard01->show();
    // Typedef class 1 gets the position controls; for other classes the board alone is chosen.
    const bool buttons = (entry.Parameter->Typedef & 0xFF00) == 0x100;
    radIOBoard01->setVisible(buttons);
    txtIOIndex->setVisible(buttons);
    labIOIndex->setVisible(buttons);
    PlaceIncrementBesideIndex(buttons && FParameters->Count() > 1);
    if (buttons) {
        // The stored index counts from one and the button ids from zero, so index 3 checks button
        // 2. Index 0, or one past the first row of buttons, checks none.
        SelectPosition(index >= 1 && index <= PositionColumns ? index - 1 : -1);
        txtIOIndex->setText(QString::number(index));
        // Set here as well because SetSelectedBoard returns early when the board is unchanged and
        // is not called at all for index 0.
        const bool boardChosen = cboIOBoard01->GetItemIndex() > 0;
        txtIOIndex->setEnabled(boardChosen);
        radIOBoard01->setEnabled(boardChosen);
        txtIncr->setEnabled(boardChosen);
    }
    FInputControl = cboIOBoard01;
}

void TfrmParsValueEdit::PlaceIncrementBesideIndex(bool shown)
{
    labIncr->setVisible(shown);
    // The label needs its final size first, since the field after it is placed from its right
    // edge. QRect's right() is one less than the true edge, hence the added 1.
    labIncr->adjustSize();
    labIncr->move(txtIOIndex->geometry().right() + 1 + 5, labIOIndex->y());
    txtIncr->setVisible(shown);
    txtIncr->move(labIncr->geometry().right() + 1 + 5, labIOIndex->y());
    txtIncr->setText(QStringLiteral("0"));
}

void TfrmParsValueEdit::FillBoardList(std::uint32_t terminal, bool allowAll)
{
    cboIOBoard01->Items().BeginUpdate();
    cboIOBoard01->Items().Clear();
    // This row is added first and has no board object, so a row index above 0 means that a board
    // is chosen.
    cboIOBoard01->Items().Add(QStringLiteral("NC"));
    const TExTerminalDevice* entry =
        FSession && FSession->Terminals ? FSession->Terminals->FindAllowedByID(terminal) : nullptr;
    const auto* data = entry ? dynamic_cast<const TTerminalDeviceData*>(entry->GetData()) : nullptr;
    std::vector<TBaseDeviceData*> boards;
    // Without a session, an allowed terminal or its device data the loop does not run, and the
    // list has just its first row.
    for (int i = 0; data && data->Devices && i < data->Devices->Count(); ++i) {
        TBaseDeviceData* board = data->Devices->DeviceAt(i);
        if (SubAddressOf(board) != NodeItself && (FEditorFlags & NoSubDevices))
            continue;
        // Nodes above 126 are offered only when the content type has both a node and an address.
        if (!allowAll && NodeOf(board) > HighestPlainNode)
            continue;
        boards.push_back(board);
    }
    // Each sub-device stands, indented, under its node.
    std::stable_sort(boards.begin(), boards.end(), [](const TBaseDeviceData* x, const TBaseDeviceData* y) {
        if (NodeOf(x) != NodeOf(y))
            return NodeOf(x) < NodeOf(y);
        // The node's own board has the highest sub-address but must lead its group, so it sorts as
        // -1: node 5, then 5.0, then 5.2.
        const int subX = SubAddressOf(x) == NodeItself ? -1 : SubAddressOf(x);
        const int subY = SubAddressOf(y) == NodeItself ? -1 : SubAddressOf(y);
        return subX < subY;
    });
    for (TBaseDeviceData* board : boards) {
        const QString name = GetDeviceName(board->DeviceType);
        const QString text = SubAddressOf(board) == NodeItself
                                 ? QStringLiteral("%1 %2").arg(NodeOf(board)).arg(name)
                                 : QStringLiteral("  %1.%2 %3").arg(NodeOf(board)).arg(SubAddressOf(board)).arg(name);
        FHeldEntries.emplace_back(board);
        cboIOBoard01->Items().AddObject(text, board);
    }
    cboIOBoard01->Items().EndUpdate();
}

void TfrmParsValueEdit::SelectBoardByAddress(std::uint8_t node, std::uint8_t subAddress)
{
    for (int i = 0; i < cboIOBoard01->Items().Count(); ++i) {
        const auto* board = dynamic_cast<const TBaseDeviceData*>(cboIOBoard01->Items().Objects(i));
        if (board && NodeOf(board) == node && SubAddressOf(board) == subAddress) {
            // The row is set before the board because SetSelectedBoard reads the row index to
            // enable the position controls.
            cboIOBoard01->SetItemIndex(i);
            SetSelectedBoard(board);
            return;
        }
    }
    // An address that is not in the list falls back to the unconnected row and clears the selected
    // board.
    cboIOBoard01->SetItemIndex(0);
    SetSelectedBoard(nullptr);
}

void TfrmParsValueEdit::SetSelectedBoard(const TBaseDeviceData* board)
{
    // Choosing the same board again keeps the IO type and position already set.
    if (board == FSelectedBoard)
        return;
    FSelectedBoard = board;
    const std::uint8_t typedefClass = FirstTypedefClass();
    if (IsAddressClass(typedefClass)) {
        const bool boardChosen = cboIOBoard01->GetItemIndex() > 0;
        txtIOIndex->setEnabled(boardChosen);
        radIOBoard01->setEnabled(boardChosen);
        txtIncr->setEnabled(boardChosen);
        return;
    }
    if (!IsLinkClass(typedefClass))
        return;
    // With no board the type list stays empty, which LayoutLinkControls takes as the sign to hide
    // it.
    cboIOType->Items().Clear();
    if (board)
        for (const TIOType& type : IOTypesOf(board->DeviceType, typedefClass == 12))
            cboIOType->Items().AddObject(QString::fromLatin1(type.Name), ChoiceNumber(static_cast<std::int32_t>(type.Code)));
    if (cboIOType->Items().Count() == 0)
        return;
    cboIOType->SetItemIndex(0);
    // While the second menu entry is active the address is typed by hand, and filling in the
    // type's defaults would overwrite it.
    if (mnuInputSelection->isVisibleTo(panValue) && mnuInputSelection->SelectedIndex() == 1)
        return;
    if (cboIOType->GetItemIndex() < 0)
        return;
    ShowIOTypeAddress();
    // The low byte of the code is the number of buttons: 0x02010510 gives 16.
    RebuildPositionButtons(ChoiceObject(cboIOType, cboIOType->GetItemIndex()) & 0xFF);
}

void TfrmParsValueEdit::RebuildPositionButtons(int count)
{
    count = std::clamp(count, 0, MaxPositions);
    // Read before the old buttons go. The number is used as a button id unchanged, which fits the
    // zero-based index of links; SetupIOConfigEditor selects again for its one-based index.
    const int chosen = ReadWholeNumber(txtIOIndex->text()).value_or(0);
    // buttons() returns a copy of the list, so removing from the group inside the loop does not
    // disturb the iteration.
    for (QAbstractButton* button : radIOBoard01Items->buttons()) {
        radIOBoard01Items->removeButton(button);
        delete button;
    }
    for (int i = 0; i < count; ++i) {
        auto* button = new QRadioButton(radIOBoard01);
        button->setObjectName(QStringLiteral("radIOBoard01_%1").arg(i));
        button->setGeometry((i % PositionColumns) * PositionPitch + 2, PositionTop + (i / PositionColumns) * PositionPitch,
                            PositionPitch - 2, PositionPitch - 2);
        // A child added to a parent that is already visible stays hidden until it is shown.
        button->show();
        radIOBoard01Items->addButton(button, i);
    }
    // The numbers above the columns stand only over columns that hold a button.
    const QList<QLabel*> numbers = radIOBoard01->findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
    for (int column = 0; column < numbers.size(); ++column)
        numbers[column]->setVisible(column < count);
    // Rounds up, so one button more than PositionColumns makes a second row.
    const int rows = (count + PositionColumns - 1) / PositionColumns;
    radIOBoard01->resize(radIOBoard01->width(), std::max(34, PositionTop + rows * PositionPitch + 3));
    // A position beyond the new count finds no button and leaves the group unchecked.
    SelectPosition(chosen);
}

void TfrmParsValueEdit::SelectPosition(int position)
{
    // The buttons show no choice unless one is made; the program's choice is no click.
    const QSignalBlocker quiet(radIOBoard01Items);
    QAbstractButton* button = radIOBoard01Items->button(position);
    if (button) {
        button->setChecked(true);
        return;
    }
    // An exclusive group does not let its checked button be unchecked, so exclusivity is lifted
    // for that moment.
    radIOBoard01Items->setExclusive(false);
    if (QAbstractButton* checked = radIOBoard01Items->checkedButton())
        checked->setChecked(false);
    radIOBoard01Items->setExclusive(true);
}

// Gives -1 when no button is checked.
int TfrmParsValueEdit::SelectedPosition() const
{
    return radIOBoard01Items->checkedId();
}

void TfrmParsValueEdit::ShowIOTypeAddress()
{
    const int index = cboIOType->GetItemIndex();
    if (index < 0)
        return;
    const auto code = static_cast<std::uint32_t>(ChoiceObject(cboIOType, index));
    // The code 0x03012502 fills in segment 1, function 37 and PN 3. The index field is not
    // touched, as the position is a separate choice.
    txtSegment->setText(QString::number((code >> 16) & 0xFF));
    txtFunction->setText(QString::number((code >> 8) & 0xFF));
    txtPN->setText(QString::number(code >> 24));
}

// Sets visibility for link classes from the selected board, the type list and the menu, so those
// must be up to date before the call. With the first menu entry, a board with IO types shows types
// and buttons, and no board shows the group and parameter boxes. Other menu entries show the typed
// fields.
void TfrmParsValueEdit::LayoutLinkControls()
{
    const std::uint8_t typedefClass = FirstTypedefClass();
    if (!IsLinkClass(typedefClass))
        return;
    const std::uint8_t kind = FirstTypeSpecifier();
    cboIOBoard01->setVisible(FSelectedBoard || kind == 5);
    // The three bits are worked out anew on each call. The fields become typable when the kind is
    // not 0 and there is either no board or one that is not calibratable.
    FLinkEditFlags &= static_cast<std::uint8_t>(~LinkFieldsTypable);
    if (kind != 0 && (!FSelectedBoard || !TTerminalDeviceData::IsCalibratable(FSelectedBoard)))
        FLinkEditFlags |= LinkFieldsTypable;
    if (mnuInputSelection->SelectedIndex() != 0) {
        for (QWidget* control : {static_cast<QWidget*>(cboIOType), radIOBoard01, static_cast<QWidget*>(cboScadaGroups),
                                 static_cast<QWidget*>(cboParameters)})
            control->hide();
        txtSegment->setEnabled(FLinkEditFlags & 0x02);
        txtFunction->setEnabled(FLinkEditFlags & 0x04);
        txtIOIndex->setEnabled(FLinkEditFlags & 0x08);
        // Kind 0 is left with the PN field alone.
        for (QWidget* field : {txtSegment, txtFunction, txtIOIndex})
            field->setVisible(kind != 0);
        txtPN->show();
        FInputControl = txtPN;
    } else {
        for (QWidget* field : {txtSegment, txtFunction, txtIOIndex, txtPN})
            field->hide();
        cboIOType->setVisible(cboIOType->Items().Count() > 0);
        // isVisibleTo asks whether the control would show inside panValue, which works while the
        // panel itself is still hidden; isVisible would answer false then.
        radIOBoard01->setVisible(cboIOType->isVisibleTo(panValue));
        cboScadaGroups->setVisible(!FSelectedBoard);
        cboParameters->setVisible(cboScadaGroups->isVisibleTo(panValue));
        FInputControl = cboIOType->isVisibleTo(panValue) ? static_cast<QWidget*>(cboIOType)
                                                          : static_cast<QWidget*>(cboScadaGroups);
    }
    // The labels follow their controls, so this comes after both branches.
    labScadaGroup->setVisible(cboScadaGroups->isVisibleTo(panValue));
    labParameter->setVisible(cboParameters->isVisibleTo(panValue));
    labIOIndex->setVisible(txtIOIndex->isVisibleTo(panValue));
    labLinkPN->setVisible(txtPN->isVisibleTo(panValue));
    FitValuePanelHeight();
}

void TfrmParsValueEdit::cboIOBoard01Change()
{
    const int index = cboIOBoard01->GetItemIndex();
    // The first row has no object, so the cast gives null and the board is cleared.
    SetSelectedBoard(index >= 0 ? dynamic_cast<const TBaseDeviceData*>(cboIOBoard01->Items().Objects(index)) : nullptr);
    LayoutLinkControls();
}

void TfrmParsValueEdit::radIOBoard01Click()
{
    const int position = SelectedPosition();
    if (IsAddressClass(FirstTypedefClass())) {
        // Button 2 writes 3 here and 2 for a link. setText resets the field's modified flag, so
        // txtIOIndexChange ignores this text and does not select back.
        txtIOIndex->setText(QString::number(position + 1));
        return;
    }
    txtIOIndex->setText(QString::number(position));
    ShowIOTypeAddress();
}

void TfrmParsValueEdit::txtIOIndexChange()
{
    if (!txtIOIndex->isModified())
        return;
    std::optional<std::int32_t> number = ReadWholeNumber(txtIOIndex->text());
    // Text that is no number leaves the buttons as they are while the user is still typing.
    if (!number || *number == -1)
        return;
    // A typed 3 selects button 2, and a typed 0 becomes -1, which unchecks them all.
    if (IsAddressClass(FirstTypedefClass()))
        --*number;
    SelectPosition(*number);
}

void TfrmParsValueEdit::txtIOIndexExit()
{
    const std::optional<std::int32_t> read = ReadWholeNumber(txtIOIndex->text());
    // A number too long for a whole number is above the field, as far as the field goes.
    const bool tooLong = !read && !txtIOIndex->text().trimmed().isEmpty() &&
                         txtIOIndex->text().trimmed().toULongLong() > 0;
    // Keeps the field within 0 to 65535. Overlong digits count as 65536 and end as 65535, while
    // empty text or letters count as -1 and end as 0.
    const std::int64_t number = read ? *read : tooLong ? 65536 : -1;
    if (number < 0)
        txtIOIndex->setText(QStringLiteral("0"));
    else if (number >= 65536)
        txtIOIndex->setText(QStringLiteral("65535"));
}

// Returning true lets the key reach the field; false swallows it.
bool TfrmParsValueEdit::txtIOIndexKeyPress(QKeyEvent* event)
{
    const QString typed = event->text();
    if (typed.size() != 1)
        return true; // no character: cursor and editing keys keep their work
    char16_t c = typed.front().unicode();
    // The numeric keypad's key codes read as characters: the grave accent and the letters a to i.
    if (c >= 0x60 && c <= 0x69) {
        // Subtracting 0x30 maps 0x63, the letter c, to the digit 3. The digit is inserted here, so
        // the original key is swallowed.
        txtIOIndex->insert(QString(QChar(static_cast<char16_t>(c - 0x30))));
        return false;
    }
    // Besides digits, the control characters for copy, backspace, paste and cut pass. Pasted text
    // is not checked here, which leaves the range check to txtIOIndexExit.
    return (c >= u'0' && c <= u'9') || c == 3 || c == 8 || c == 22 || c == 24;
}

void TfrmParsValueEdit::cboIOTypeClick()
{
    const int index = cboIOType->GetItemIndex();
    if (index < 0)
        return;
    ShowIOTypeAddress();
    // Another type can have another number of buttons; the rebuild takes the position from the
    // index field, so it survives if the new type still has it.
    RebuildPositionButtons(ChoiceObject(cboIOType, index) & 0xFF);
}
