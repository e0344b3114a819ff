// The controller tool frame's service area: a raw exchange through the controller's mailbox of
// bus registers and dumps of the tool's lists into the diagnostic list.
#include "devices/tools/FrameToolTarn.h"

#include "app/core/VuskCore.h"
#include "client/VuskClient.h"
#include "devices/SetupOutcome.h"
#include "devices/tools/DeviceInterfaceItem.h"
#include "devices/tools/InterfaceTexts.h"
#include "devices/tools/ToolApp_Tarn.h"
#include "devices/tools/ToolFanItem.h"
#include "devices/tools/ToolFansList.h"
#include "devices/tools/ToolInterfacesList.h"
#include "devices/tools/ToolMPDeviceItem.h"
#include "devices/tools/ToolMPDevicesList.h"
#include "platform/rtl/FloatFormat.h"
#include "platform/sys/ModalWait.h"

#include <QElapsedTimer>
#include <QHeaderView>
#include <QListWidget>
#include <QTableWidget>

#include <algorithm>

namespace {

// The mailbox: properties 0x1001xxxx at index 0; word 0 command and status, 1 the request's
// length, 2 the answer's, data from word 3 on, two bytes a word (even byte low).
constexpr std::uint8_t MailboxTop = 0x10;
constexpr std::uint8_t MailboxSecond = 0x01;
constexpr std::uint16_t WordCommand = 0;
constexpr std::uint16_t WordRequestLength = 1;
constexpr std::uint16_t WordAnswerLength = 2;
constexpr std::uint16_t FirstDataWord = 3;
constexpr std::uint16_t CommandStart = 1;
constexpr std::uint16_t StatusBusy = 1;
constexpr int LengthColumn = 1;
constexpr int AnswerColumn = 2;
constexpr int FirstByteRow = 3;
constexpr std::int32_t MailboxTimeoutText = 98156;
constexpr std::int32_t LengthRefusedText = 98157;
constexpr std::int32_t MailboxLevelText = 98158;
constexpr std::int32_t NotAWholeNumberText = 98159;
constexpr std::int32_t RequestLengthText = 98160;
constexpr std::int32_t AnswerLengthText = 98161;
constexpr std::int32_t RequestColumnText = 98162;
constexpr std::int32_t AnswerColumnText = 98163;
constexpr std::int32_t ByteRowText = 98164;
constexpr int CaptionColumn = 0;
constexpr int CaptionRow = 0;
} // namespace

void TfrmToolTarn::CaptionMailboxGrid()
{
    // The grid's own headers would count from 1 where the cells count from 0: the captions stand in
    // the first row and column instead, fixed, as the cells the command reads are not.
    StringGrid1->horizontalHeader()->hide();
    StringGrid1->verticalHeader()->hide();
    const auto fixed = [this](int column, int row, const QString& text) {
        auto* item = new QTableWidgetItem(text);
        item->setFlags(Qt::ItemIsEnabled);
        item->setBackground(StringGrid1->palette().button());
        StringGrid1->setItem(row, column, item);
    };
    fixed(CaptionColumn, CaptionRow, QString());
    fixed(LengthColumn, CaptionRow, CoreText(RequestColumnText));
    fixed(AnswerColumn, CaptionRow, CoreText(AnswerColumnText));
    fixed(CaptionColumn, 1, CoreText(RequestLengthText));
    fixed(CaptionColumn, 2, CoreText(AnswerLengthText));
    // Beside the lengths the answer column holds nothing.
    fixed(AnswerColumn, 1, QString());
    fixed(AnswerColumn, 2, QString());
    for (int row = FirstByteRow; row < StringGrid1->rowCount(); ++row)
        fixed(CaptionColumn, row, CoreText(ByteRowText).arg(row - FirstByteRow));
    // Wide enough for the captions in either language.
    StringGrid1->resizeColumnsToContents();
    const int fits = StringGrid1->horizontalHeader()->length() + 2 * StringGrid1->frameWidth();
    StringGrid1->resize(std::max(StringGrid1->width(), fits), StringGrid1->height());
}

QString TfrmToolTarn::Cell(int column, int row) const
{
    const QTableWidgetItem* item = StringGrid1->item(row, column);
    return item ? item->text() : QString();
}

void TfrmToolTarn::SetCell(int column, int row, const QString& text)
{
    if (QTableWidgetItem* item = StringGrid1->item(row, column))
        item->setText(text);
    else
        StringGrid1->setItem(row, column, new QTableWidgetItem(text));
}

int TfrmToolTarn::MailboxMaxLength() const
{
    // Word k takes the rows 3 + 2k and 4 + 2k, for every k with 2k <= length.
    const int words = (StringGrid1->rowCount() - FirstByteRow) / 2;
    return 2 * (words - 1) + 1;
}

bool TfrmToolTarn::ReadMailboxLength(int row, std::int32_t caption, int& length) const
{
    const QString text = Cell(LengthColumn, row);
    if (!rtl::TryStrToInt(text, length)) {
        TellSetupBox(this, CoreText(NotAWholeNumberText).arg(CoreText(caption), text), TSetupBox::Error);
        return false;
    }
    const int most = MailboxMaxLength();
    if (length < 0 || length > most) {
        TellSetupBox(this, CoreText(LengthRefusedText).arg(length).arg(most), TSetupBox::Warning);
        return false;
    }
    return true;
}

bool TfrmToolTarn::ReadMailboxLengths(int& n, int& m) const
{
    return ReadMailboxLength(1, RequestLengthText, n) && ReadMailboxLength(2, AnswerLengthText, m);
}

void TfrmToolTarn::SendMailboxRequest(int n, int m)
{
    ToolApp->WriteWordDirect(MailboxTop, MailboxSecond, static_cast<std::uint16_t>(n), WordRequestLength, 0);
    ToolApp->WriteWordDirect(MailboxTop, MailboxSecond, static_cast<std::uint16_t>(m), WordAnswerLength, 0);
    for (int k = 0; 2 * k <= n; ++k) {
        const int low = rtl::StrToIntDef(Cell(LengthColumn, FirstByteRow + 2 * k), 0);
        const int high = rtl::StrToIntDef(Cell(LengthColumn, FirstByteRow + 1 + 2 * k), 0);
        ToolApp->WriteWordDirect(MailboxTop, MailboxSecond, static_cast<std::uint16_t>(low + 256 * high),
                                 static_cast<std::uint16_t>(FirstDataWord + k), 0);
    }
}

bool TfrmToolTarn::AwaitMailbox(std::uint16_t& status)
{
    // Greyed for the whole wait, not just for each read: no second command can start meanwhile.
    const sys::ModalWait::FormLock formLock;
    QElapsedTimer waited; // monotonic: a clock change cannot stretch or cut the wait
    waited.start();
    const std::uint32_t property = (std::uint32_t(MailboxTop) << 24) | (std::uint32_t(MailboxSecond) << 16) | WordCommand;
    while (true) {
        const qint64 left = MailboxTimeoutMs - waited.elapsed();
        if (left <= 0) {
            TellSetupBox(this, CoreText(MailboxTimeoutText), TSetupBox::Warning);
            return false;
        }
        // Each read of the status waits its turn with the tool's rounds: the wait and the rounds
        // together ask the controller no faster than the pacer lets the tool.
        if (!ToolApp)
            return false;
        if (!ToolApp->AwaitPacedTurn(property, 0, static_cast<int>(left)))
            continue;
        if (!ToolApp || !ToolApp->ReadWordDirect(MailboxTop, MailboxSecond, WordCommand, status, 0))
            return false;
        if (status != StatusBusy)
            return true;
    }
}

void TfrmToolTarn::ShowMailboxAnswer(int m)
{
    std::uint16_t word = 0;
    for (int k = 0; 2 * k <= m && ToolApp; ++k) {
        // A failed read shows the word before it again.
        ToolApp->ReadWordDirect(MailboxTop, MailboxSecond, static_cast<std::uint16_t>(FirstDataWord + k), word, 0);
        const auto hex = [](int byte) { return QStringLiteral("%1").arg(byte, 2, 16, QLatin1Char('0')).toUpper(); };
        SetCell(AnswerColumn, FirstByteRow + 1 + 2 * k, hex(word >> 8));
        SetCell(AnswerColumn, FirstByteRow + 2 * k, hex(word & 0xFF));
    }
}

void TfrmToolTarn::Button1Click()
{
    if (!ToolApp)
        return;
    if (!ToolApp->Connection || ToolApp->Connection->GetEffectiveUserLevel() < TToolApp_Tarn::ServiceLevel) {
        TellSetupBox(this, CoreText(MailboxLevelText), TSetupBox::Warning);
        return;
    }
    int n = 0;
    int m = 0;
    // Nothing is written unless both lengths fit the grid.
    if (!ReadMailboxLengths(n, m))
        return;
    SendMailboxRequest(n, m);
    for (int row = FirstByteRow; row < StringGrid1->rowCount(); ++row)
        SetCell(AnswerColumn, row, QString());
    if (!ToolApp || !ToolApp->WriteWordDirect(MailboxTop, MailboxSecond, CommandStart, WordCommand, 0))
        return;
    std::uint16_t status = 0;
    if (!AwaitMailbox(status) || status != 0)
        return;
    ShowMailboxAnswer(m);
}

void TfrmToolTarn::Button2Click()
{
    if (!ToolApp)
        return;
    const TTool_InterfacesList& list = *ToolApp->Interfaces;
    for (int i = 0; i < list.Count(); ++i) {
        const TDeviceInterfaceItem& item = *list.Item(i);
        const QString at = QString::number(i);
        ListBox1->addItem(at + QStringLiteral(".No = ") + QString::number(item.BusNo()));
        ListBox1->addItem(at + QStringLiteral(".HardwareNo = ") + QString::number(item.HardwareNo));
        ListBox1->addItem(at + QStringLiteral(".HardwareType = ") + QString::number(item.HardwareType));
        ListBox1->addItem(at + QStringLiteral(".LabelID = ") + QString::number(item.LabelID));
        ListBox1->addItem(at + QStringLiteral(".Type = ") + QString::number(item.InterfaceType));
        ListBox1->addItem(at + QStringLiteral(".ListIndex = ") + QString::number(item.ListIndex));
        ListBox1->addItem(at + QStringLiteral(".Caption = ") + GetInterfaceCaption(item));
    }
}

void TfrmToolTarn::Button5Click()
{
    if (!ToolApp || !ToolApp->MPDevices)
        return;
    for (int i = 0; i < ToolApp->MPDevices->Count(); ++i) {
        const auto* device =
            dynamic_cast<const TTool_MPDeviceItem*>(static_cast<rtl::TObject*>(ToolApp->MPDevices->Get(i)));
        if (device)
            ListBox1->addItem(QStringLiteral("%1.%2|%3.%4.%5.%6")
                                  .arg(device->Index)
                                  .arg(device->InterfaceNr)
                                  .arg(device->Serial1)
                                  .arg(device->Serial2)
                                  .arg(device->Serial3)
                                  .arg(device->Serial4));
    }
}

void TfrmToolTarn::Button6Click()
{
    if (!ToolApp || !ToolApp->Fans)
        return;
    for (int i = 0; i < ToolApp->Fans->Count(); ++i) {
        const TTool_FanItem* fan = ToolApp->Fans->Item(i);
        ListBox1->addItem(QStringLiteral("%1.%2|%3").arg(fan->Index).arg(fan->InterfaceNr).arg(fan->FanNr));
    }
}
