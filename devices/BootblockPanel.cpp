#include "devices/BootblockPanel.h"

#include "app/core/VuskCore.h"
#include "client/BaseDeviceData.h"
#include "controls/VuskComboBox.h"
#include "devices/DeviceDataView.h"
#include "devices/FieldKeys.h"
#include "devices/SetupOutcome.h"
#include "localdb/DeviceRecords.h"
#include "localdb/SysDB.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace {

constexpr std::int32_t DeviceTypeCaptionText = 138001;
constexpr std::int32_t HardwareCaptionText = 138002;
constexpr std::int32_t SerialCaptionText = 138003;
constexpr std::int32_t AddressCaptionText = 138004;
constexpr std::int32_t UnknownDeviceText = 138005;
constexpr std::int32_t TooSmallText = 122048;
constexpr std::int32_t TooLargeText = 122049;
constexpr std::int32_t RangeText = 122050;
constexpr std::int32_t NotAnIntegerText = 122052;

rtl::TObject* TypeObject(std::uint16_t type)
{
    return reinterpret_cast<rtl::TObject*>(static_cast<std::uintptr_t>(type));
}

std::uint16_t ObjectType(rtl::TObject* object)
{
    return static_cast<std::uint16_t>(reinterpret_cast<std::uintptr_t>(object));
}

QLineEdit* NumberEdit(QWidget* parent, const char* name, int maxLength, int top)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setMaxLength(maxLength);
    edit->setGeometry(120, top, 80, 21);
    return edit;
}

QLabel* AddLabel(QWidget* parent, int top)
{
    auto* label = new QLabel(parent);
    label->setGeometry(8, top + 2, 110, 17);
    return label;
}

// The address as the dialog shows it: the sub-address of a board, else the bus address.
std::uint32_t ShownAddress(const TDeviceDataView& view)
{
    return view.SubAddress() != TDeviceDataView::NoSubAddress ? view.SubAddress() : view.Address();
}

} // namespace

TBootblockPanel::TBootblockPanel(QWidget* parent) : THostedPanel(parent)
{
    setObjectName(QStringLiteral("panBootblock"));
    resize(321, 145);
    captions = {AddLabel(this, 8), AddLabel(this, 36), AddLabel(this, 64), AddLabel(this, 92)};
    cbBBDeviceType = new TVuskComboBox(this);
    cbBBDeviceType->setObjectName(QStringLiteral("cbBBDeviceType"));
    cbBBDeviceType->SetStyle(ui::csDropDownList);
    cbBBDeviceType->SetSorted(true);
    cbBBDeviceType->setGeometry(120, 8, 193, 21);
    edBBHardwareVersion = NumberEdit(this, "edBBHardwareVersion", 4, 36);
    edBBHardwareVersion->setText(QStringLiteral("100"));
    edBBSerialNo = NumberEdit(this, "edBBSerialNo", 7, 64);
    edBBAddress = NumberEdit(this, "edBBAddress", 3, 92);
    for (QLineEdit* edit : {edBBHardwareVersion, edBBSerialNo, edBBAddress}) {
        edit->installEventFilter(this);
        QObject::connect(edit, &QLineEdit::textEdited, this, [this, edit] { edited.insert(edit); });
    }
    txtStatus = new QLabel(this);
    txtStatus->setObjectName(QStringLiteral("txtStatus"));
    txtStatus->setAlignment(Qt::AlignCenter);
    txtStatus->setFrameShape(QFrame::Box);
    txtStatus->setGeometry(8, 120, 305, 19);
    hide();
}

void TBootblockPanel::Fill(const TBaseDeviceData& data)
{
    // Captions in the language chosen when the dialog opens.
    const std::int32_t captionTexts[] = {DeviceTypeCaptionText, HardwareCaptionText, SerialCaptionText,
                                         AddressCaptionText};
    for (std::size_t i = 0; i < captions.size(); ++i)
        captions[i]->setText(CoreText(captionTexts[i]));
    const TDeviceDataView view(data);
    rtl::TStringList& items = cbBBDeviceType->Items();
    items.Clear();
    if (SysDB && SysDB->Devices) {
        TTableDevices& devices = *SysDB->Devices;
        for (int i = 0; i < devices.Count(); ++i) {
            const auto* record = static_cast<TDeviceRecord*>(static_cast<rtl::TObject*>(devices.Get(i)));
            items.AddObject(record->Name, TypeObject(static_cast<std::uint16_t>(record->ID)));
        }
    }
    int selected = -1;
    for (int i = 0; i < items.Count(); ++i)
        if (ObjectType(items.Objects(i)) == view.DeviceType())
            selected = i;
    if (selected < 0)
        selected = items.AddObject(CoreText(UnknownDeviceText), TypeObject(view.DeviceType()));
    cbBBDeviceType->SetItemIndex(selected);
    edBBSerialNo->setText(QString::number(static_cast<std::uint32_t>(view.SerialNumber())));
    edBBAddress->setText(QString::number(ShownAddress(view)));
    txtStatus->clear();
    edited.clear();
    beforeEdit.clear();
}

bool TBootblockPanel::ValidateRangeEdit(QLineEdit* edit, std::int32_t min, std::int32_t max, const QString& restore)
{
    QString text = edit->text();
    if (text.isEmpty())
        text = QString::number(min);
    while (text.length() > 1 && text.startsWith(QLatin1Char('0')))
        text.remove(0, 1);
    if (text != edit->text())
        edit->setText(text);
    bool number = false;
    const std::int32_t value = text.toInt(&number);
    // Decided by the value alone: the message's wording comes from the text database.
    std::int32_t problem = 0;
    if (!number)
        problem = NotAnIntegerText;
    else if (value < min)
        problem = TooSmallText;
    else if (value > max)
        problem = TooLargeText;
    if (problem == 0)
        return true;
    const QString what = problem == NotAnIntegerText ? CoreText(problem).arg(text) : CoreText(problem);
    TellSetupBox(edit, what + QLatin1Char('\n') + CoreText(RangeText).arg(min).arg(max), TSetupBox::Message);
    edit->setText(restore);
    edit->setFocus();
    return false;
}

bool TBootblockPanel::CheckField(QLineEdit* edit)
{
    const auto before = beforeEdit.find(edit);
    const QString restore = before != beforeEdit.end() ? before->second : QString();
    bool accepted = true;
    if (edit == edBBHardwareVersion)
        accepted = ValidateRangeEdit(edit, HardwareMin, HardwareMax, restore);
    else if (edit == edBBSerialNo)
        accepted = ValidateRangeEdit(edit, SerialMin, SerialMax, restore);
    else if (edit == edBBAddress)
        accepted = ValidateRangeEdit(edit, AddressMin, AddressMax, restore);
    // A refused value is gone: the field holds what it held before the edit.
    if (!accepted)
        edited.erase(edit);
    return accepted;
}

void TBootblockPanel::edBBHardwareVersionExit()
{
    CheckField(edBBHardwareVersion);
}

void TBootblockPanel::edBBSerialNoExit()
{
    CheckField(edBBSerialNo);
}

void TBootblockPanel::edBBAddressExit()
{
    CheckField(edBBAddress);
}

bool TBootblockPanel::CheckAll()
{
    for (QLineEdit* edit : {edBBHardwareVersion, edBBSerialNo, edBBAddress})
        if (edited.count(edit) && !CheckField(edit))
            return false;
    return true;
}

bool TBootblockPanel::OnlyDecimalKeyPress(const QString& typed)
{
    if (typed.isEmpty())
        return true;
    const QChar c = typed.at(0);
    return c.unicode() == 8 || (c >= QLatin1Char('0') && c <= QLatin1Char('9'));
}

bool TBootblockPanel::eventFilter(QObject* watched, QEvent* event)
{
    auto* edit = qobject_cast<QLineEdit*>(watched);
    if (!edit)
        return THostedPanel::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress: {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (!MovesTheFocus(*key) && !OnlyDecimalKeyPress(key->text()))
            return true;
        break;
    }
    case QEvent::FocusIn:
        beforeEdit[edit] = edit->text();
        break;
    case QEvent::FocusOut:
        // A refusal gives the field the focus back; the field that loses it then is not checked.
        if (inExitCheck)
            break;
        inExitCheck = true;
        if (edit == edBBHardwareVersion)
            edBBHardwareVersionExit();
        else if (edit == edBBSerialNo)
            edBBSerialNoExit();
        else
            edBBAddressExit();
        inExitCheck = false;
        break;
    default:
        break;
    }
    return THostedPanel::eventFilter(watched, event);
}

bool TBootblockPanel::ChangedValue(QLineEdit* edit, std::uint32_t current, std::uint32_t& value) const
{
    if (!edited.count(edit))
        return false;
    bool number = false;
    value = edit->text().toUInt(&number);
    return number && value != current;
}

TBootblockWrite TBootblockPanel::Changes(const TBaseDeviceData& data) const
{
    const TDeviceDataView view(data);
    TBootblockWrite write;
    write.Terminal = view.TerminalNumber();
    write.Address = data.Address;
    const int index = cbBBDeviceType->GetItemIndex();
    if (index >= 0) {
        const std::uint16_t type = ObjectType(cbBBDeviceType->Items().Objects(index));
        if (type != view.DeviceType()) {
            write.Mask |= TBootblockWrite::DeviceTypeBit;
            write.DeviceType = type;
        }
    }
    std::uint32_t value = 0;
    if (ChangedValue(edBBSerialNo, static_cast<std::uint32_t>(view.SerialNumber()), value)) {
        write.Mask |= TBootblockWrite::SerialBit;
        write.Serial = value;
    }
    if (ChangedValue(edBBHardwareVersion, view.HardwareRevision(), value)) {
        write.Mask |= TBootblockWrite::HardwareBit;
        write.Hardware = static_cast<std::uint16_t>(value);
    }
    if (ChangedValue(edBBAddress, ShownAddress(view), value)) {
        write.Mask |= TBootblockWrite::AddressBit;
        write.NewAddress = static_cast<std::uint8_t>(value);
    }
    return write;
}
