// The set-up dialog of the fan interface: its general settings and those of one fan, read when
// shown and written on "Opslaan" or after a Yes to the save question.
#include "devices/fans/ToolSubApp_Fans.h"

#include "app/core/MessageDialogs.h"
#include "app/core/ModalHost.h"
#include "controls/VuskButton.h"
#include "controls/VuskComboBox.h"
#include "devices/SetupOutcome.h"
#include "devices/fans/FanTexts.h"
#include "devices/fans/FanWords.h"
#include "devices/fans/FrameRS485_VKR.h"
#include "devices/fans/TypedNumber.h"
#include "devices/tools/DeviceInterfaceItem.h"
#include "devices/tools/ToolApp_Tarn.h"
#include "devices/tools/ToolFanItem.h"
#include "devices/tools/ToolFansList.h"
#include "platform/ui/MaskEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

namespace {

// The steps of the set-up window's procedure.
namespace setupstep {
constexpr int Open = 0;
constexpr int ReadGeneral = 1;
constexpr int Idle = 2;
constexpr int Close = 8;
constexpr int Closed = 9;
constexpr int LoadFan = 10;
constexpr int ReadFan = 11;
} // namespace setupstep

// One bit for each property SetupReadFan asks for; it has to match FanBits and the order of the
// properties there.
constexpr std::uint32_t AllFanSettings = 7;
constexpr int GeneralBits = 6;
constexpr int FanBits = 3;
// The place word holds the cooler position above bit 12 and the segment number below. The shift
// and the factor under it are the same step, as 8192 is 2 to the power 13: position 3 with segment
// 5 is written as 24581, and 24581 >> 13 gives 3 again.
constexpr int PositionShift = 13;
constexpr int PositionFactor = 8192;
constexpr int TypeFactor = 1024;
constexpr std::uint16_t CanSource = 0x8000;

int ShownPercent(std::uint16_t stored)
{
    // Stored in tenths of a percent and rounded to the nearest whole one: 504 shows as 50, 505 as
    // 51. Saving multiplies by ten, so a stored 504 goes back as 500.
    return (stored + 5) / 10;
}

// A label's caption as the name of its setting.
QString SettingName(const QLabel* label)
{
    QString name = label->text().trimmed();
    if (name.endsWith(QLatin1Char(':')))
        name.chop(1);
    return name;
}

} // namespace

void TToolSubApp_Fans::SetCurrentFan(TTool_FanItem* fan)
{
    AssignListItem(CurrentFan, fan);
}

void TToolSubApp_Fans::FillFanNumberChoice(TVuskComboBox* choice)
{
    rtl::TStringList& items = choice->Items();
    items.BeginUpdate();
    items.Clear();
    // The first entry carries no fan, so an index above 0 means that one is chosen.
    items.AddObject(fantext::Text(fantext::None), nullptr);
    TTool_FansList* fans = ToolApp ? ToolApp->Fans.get() : nullptr;
    // Until the fans have been enumerated the list holds just the first entry. After that it takes
    // only the fans on the selected interface's own bus.
    if (fans && fans->Enumerated && ToolApp->SelectedInterface)
        for (int i = 0; i < fans->Count(); ++i)
            if (TTool_FanItem* fan = fans->Item(i); fan->InterfaceNr == ToolApp->SelectedInterface->BusNo())
                items.AddObject(QString::number(fan->FanNr), fan);
    items.EndUpdate();
    choice->SetItemIndex(0);
}

void TToolSubApp_Fans::RefillFanChoice(TVuskComboBox* choice)
{
    // The pick is kept by its text, because the rebuilt list may place the same fan at another
    // index. The first entry is not kept, so a pick waiting from an earlier refill survives.
    const int picked = choice->GetItemIndex();
    if (picked > 0)
        KeptFanPicks[choice] = choice->Items().Strings(picked);
    if (choice == Frame->cbFanNr)
        FillTestFanChoice();
    else
        FillFanNumberChoice(choice);
    const auto kept = KeptFanPicks.find(choice);
    if (kept == KeptFanPicks.end())
        return;
    // A pick that is not in the list yet stays kept for the next refill. When fan 7 drops out with
    // the list and returns later, it is selected again and then forgotten.
    if (const int again = choice->Items().IndexOf(kept->second); again > 0) {
        choice->SetItemIndex(again);
        KeptFanPicks.erase(kept);
    }
}

void TToolSubApp_Fans::FollowFanList()
{
    // Kept picks belong to one open dialog and must not turn up in the next.
    if (!Dialog)
        KeptFanPicks.clear();
    const bool known = ToolApp->Fans && ToolApp->Fans->Enumerated;
    if (known == FanListKnown)
        return;
    // Noted even when no dialog is open, so that an old change does not trigger a refill in a
    // dialog opened later.
    FanListKnown = known;
    if (!Dialog)
        return;
    switch (SubTask) {
    case SubTest: RefillFanChoice(Frame->cbFanNr); break;
    case SubSetup: RefillFanChoice(Frame->cbFanNr3); break;
    case SubSwitch:
        RefillFanChoice(Frame->cbFanNr01);
        RefillFanChoice(Frame->cbFanNr02);
        break;
    default: break;
    }
}

// Opening leads through ReadGeneral to Idle. Each newly chosen fan goes through LoadFan and
// ReadFan and back to Idle, where changes, a new choice and closing are noticed.
bool TToolSubApp_Fans::FanSetupStep(bool& idle)
{
    const int before = SubFase;
    switch (SubFase) {
    case setupstep::Open:
        SetupOpen();
        idle = false;
        SetupReadGeneral(idle);
        break;
    case setupstep::ReadGeneral: SetupReadGeneral(idle); break;
    case setupstep::Idle:
        if (Frame->GeneralChanged || Frame->FanChanged)
            SetupSaveButton->setEnabled(true);
        if (Frame->SelectedFan != CurrentFan) {
            // The question must come before CurrentFan changes: SaveFanSettings writes the edits
            // to CurrentFan, and asked later it would put the old fan's values into the new one.
            AskSaveFanSettings();
            SetCurrentFan(Frame->SelectedFan);
            SubFase = setupstep::LoadFan;
            idle = false;
        } else if (DialogResult != 0) {
            SubFase = setupstep::Close;
            idle = false;
        }
        break;
    case setupstep::Close:
        // Asked before the dialog closes, since saving still takes its values from the edits.
        AskSaveFanSettings();
        CloseDialog();
        SubFase = setupstep::Closed;
        [[fallthrough]];
    case setupstep::Closed:
        SetCurrentFan(nullptr);
        NewSubTask = 0;
        return true;
    case setupstep::LoadFan:
        FanReadFlags = AllFanSettings;
        // Disabled until all three properties are in, so the user cannot edit values that an
        // answer would then overwrite.
        Frame->gbFan->setEnabled(false);
        SubFase = setupstep::ReadFan;
        SetupReadFan(idle);
        break;
    case setupstep::ReadFan: SetupReadFan(idle); break;
    default: return false;
    }
    return SubFase != before && GiveWay();
}

void TToolSubApp_Fans::SetupOpen()
{
    TfrmRS485_VKR& f = *Frame;
    auto* host = new TfrmModal(Frame.get(), f.panFanSetup, fantext::Text(fantext::Ok), fantext::Text(fantext::Cancel));
    Dialog = host;
    host->setWindowTitle(fantext::Text(fantext::SetupCaption));
    SetupCloseButton = host->AddResultButton(fantext::Text(fantext::Close), 1);
    SetupSaveButton = host->AddButton(fantext::Text(fantext::Save), [this](QObject* sender) { SaveButtonClick(sender); });
    SetupSaveButton->setEnabled(false);
    FillFanNumberChoice(f.cbFanNr3);
    f.edAdres->setText(QStringLiteral("0"));
    f.cbType->clear();
    // Filled in order from 0, so the list index is the type number that is read and written.
    for (int type = 0; type < fanwords::TypeCount; ++type)
        f.cbType->addItem(fanwords::TypeName(type));
    f.cbKoelerPos3->clear();
    f.cbKoelerPos3->addItem(fanwords::TypeName(0));
    for (int i = 1; i <= fanwords::CoolerPositions; ++i)
        f.cbKoelerPos3->addItem(QString::number(i));
    f.SelectedFan = nullptr;
    // The default target is read on every interface. The other bits are added only for settings
    // that are shown, and SaveFanSettings skips the hidden ones, so visibility and flags have to
    // change together.
    GeneralReadFlags = 1;
    const bool extended = VersionWord() >= ExtendedVersion;
    f.Label56->setVisible(extended);
    f.edFanTargetLimit->setVisible(extended);
    f.Label53->setVisible(BusType == 2);
    f.edRampUpDown->setVisible(BusType == 2);
    f.boxDeltaP->setVisible(extended);
    // The bits follow the order of the properties in SetupReadGeneral. On bus type 2 without the
    // extended version the flags are 0x05: default target and ramp only.
    if (extended)
        GeneralReadFlags |= 0x02 | 0x08 | 0x10 | 0x20;
    if (BusType == 2)
        GeneralReadFlags |= 0x04;
    f.panFanSetup->setEnabled(false);
    f.GeneralChanged = false;
    ShowDialog();
    SubFase = setupstep::ReadGeneral;
}

void TToolSubApp_Fans::SetupReadGeneral(bool& idle)
{
    // Closing is possible while the settings are still being read; the step then goes straight to
    // Close without waiting for the rest.
    if (DialogResult != 0) {
        SubFase = setupstep::Close;
        idle = false;
        return;
    }
    const std::uint32_t properties[] = {DefaultTargetProperty, TargetLimitProperty,  RampProperty,
                                        DeltaPSourcesProperty, DeltaPLimitProperty, DeltaPTimeoutProperty};
    for (int bit = 0; bit < GeneralBits; ++bit) {
        std::uint16_t value = 0;
        if ((GeneralReadFlags & (1u << bit)) &&
            ToolApp->DeviceParamRequest(properties[bit], Index(), value, 0) == TBaseToolApp::Done) {
            // Only an answer clears the bit. A pending or failed request keeps it, so it is asked
            // for again on the next call and the panel stays disabled until then.
            GeneralReadFlags &= ~(1u << bit);
            ShowGeneral(bit, value);
        }
    }
    if (GeneralReadFlags != 0)
        return;
    Frame->panFanSetup->setEnabled(true);
    SubFase = setupstep::Idle;
    idle = false;
}

void TToolSubApp_Fans::ShowGeneral(int bit, std::uint16_t value)
{
    TfrmRS485_VKR& f = *Frame;
    switch (bit) {
    case 0: f.edDefaultTarget->setValue(ShownPercent(value)); break;
    case 1: f.edFanTargetLimit->setValue(ShownPercent(value)); break;
    case 2: f.edRampUpDown->setValue(value); break;
    case 3:
        // One bit per source: 0x8005 ticks the first and third digital input and CAN.
        f.chkDeltaPDig1->setChecked(value & 0x01);
        f.chkDeltaPDig2->setChecked(value & 0x02);
        f.chkDeltaPDig3->setChecked(value & 0x04);
        f.chkDeltaPCAN->setChecked(value & CanSource);
        break;
    case 4: f.edFanDeltaPLimit->setValue(ShownPercent(value)); break;
    default: f.edFanDeltaPTimeout->setValue(value); break;
    }
}

void TToolSubApp_Fans::SetupReadFan(bool& idle)
{
    // With no fan chosen there is nothing to read and the group stays disabled. Closing also goes
    // by way of Idle, which then finds the dialog's result.
    if (DialogResult != 0 || !CurrentFan) {
        SubFase = setupstep::Idle;
        idle = false;
        return;
    }
    const std::uint32_t properties[] = {FanConfigProperty, FanPlaceProperty, FanCoolerProperty};
    for (int bit = 0; bit < FanBits; ++bit) {
        std::uint16_t value = 0;
        if ((FanReadFlags & (1u << bit)) &&
            ToolApp->DeviceParamRequest(properties[bit], CurrentFan->Index, value, 0) == TBaseToolApp::Done) {
            FanReadFlags &= ~(1u << bit);
            ShowFan(bit, value);
        }
    }
    if (FanReadFlags != 0)
        return;
    Frame->gbFan->setEnabled(true);
    SubFase = setupstep::Idle;
    idle = false;
}

void TToolSubApp_Fans::ShowFan(int bit, std::uint16_t value)
{
    TfrmRS485_VKR& f = *Frame;
    // A stored number beyond the list selects the first entry, as an index out of range would
    // leave the box with no selection.
    const auto select = [](QComboBox* list, int index) { list->setCurrentIndex(index < list->count() ? index : 0); };
    switch (bit) {
    case 0:
        f.edTargetCorrection->setValue(fanwords::TargetPercent(value));
        select(f.cbType, fanwords::SmallValue(value));
        break;
    case 1:
        f.edSegmentNr3->setText(QString::number(value & fanwords::SegmentMask));
        select(f.cbKoelerPos3, value >> PositionShift);
        break;
    default: f.edKoelerNr3->setText(QString::number(value)); break;
    }
}

void TToolSubApp_Fans::SaveButtonClick(QObject* sender)
{
    if (sender && sender == SetupSaveButton)
        SaveFanSettings();
}

void TToolSubApp_Fans::AskSaveFanSettings()
{
    // The Save button doubles as the sign of unsaved changes: Idle enables it on a change and a
    // complete save disables it.
    if (SetupSaveButton && SetupSaveButton->isEnabled() &&
        AskYesNo(fantext::SetupCaption, fantext::Text(fantext::SaveQuestion)) == mrYes)
        SaveFanSettings();
}

bool TToolSubApp_Fans::WriteSetting(std::uint32_t property, std::uint16_t index, int value, const QString& name)
{
    if (ToolApp->WriteParam(property, index, static_cast<std::uint16_t>(value), TBaseToolApp::FlagsNow) == TBaseToolApp::Done)
        return true;
    TellSetupBox(ToolApp->HostContainer, fantext::Text(fantext::NotSaved).arg(name), TSetupBox::Warning);
    return false;
}

// Stops at the first setting that is refused and returns false. What was written before stays
// written, and the changed flag stays set, so the next save writes that group again from its
// start.
bool TToolSubApp_Fans::SaveFanSettings()
{
    TfrmRS485_VKR& f = *Frame;
    if (f.GeneralChanged) {
        if (!WriteSetting(DefaultTargetProperty, Index(), f.edDefaultTarget->value() * 10, SettingName(f.Label43)))
            return false;
        // isHidden tells whether the edit itself was hidden in SetupOpen. isVisible would also be
        // false when only a parent is not on screen, and the setting would be skipped.
        if (!f.edFanTargetLimit->isHidden() &&
            !WriteSetting(TargetLimitProperty, Index(), f.edFanTargetLimit->value() * 10, SettingName(f.Label56)))
            return false;
        if (!f.edRampUpDown->isHidden() &&
            !WriteSetting(RampProperty, Index(), f.edRampUpDown->value(), SettingName(f.Label53)))
            return false;
        if (!f.boxDeltaP->isHidden()) {
            const int sources = (f.chkDeltaPDig1->isChecked() ? 0x01 : 0) | (f.chkDeltaPDig2->isChecked() ? 0x02 : 0) |
                                (f.chkDeltaPDig3->isChecked() ? 0x04 : 0) | (f.chkDeltaPCAN->isChecked() ? CanSource : 0);
            if (!WriteSetting(DeltaPSourcesProperty, Index(), sources, SettingName(f.Label57)) ||
                !WriteSetting(DeltaPLimitProperty, Index(), f.edFanDeltaPLimit->value() * 10, SettingName(f.Label59)) ||
                !WriteSetting(DeltaPTimeoutProperty, Index(), f.edFanDeltaPTimeout->value(), SettingName(f.Label58)))
                return false;
        }
        // Cleared before the fan's part, so a refusal there does not cause the general settings to
        // be written again.
        f.GeneralChanged = false;
    }
    if (f.FanChanged) {
        if (CurrentFan) {
            const std::uint16_t index = CurrentFan->Index;
            // Correction and type share one word: a correction of 50 with type 2 gives 500 + 2048
            // = 2548.
            const int config = f.edTargetCorrection->value() * 10 + TypeFactor * f.cbType->currentIndex();
            const int place = TypedNumberOr(f.edSegmentNr3->Text(), 0) + PositionFactor * f.cbKoelerPos3->currentIndex();
            if (!WriteSetting(FanConfigProperty, index, config, SettingName(f.Label48)) ||
                !WriteSetting(FanPlaceProperty, index, place, SettingName(f.Label45)) ||
                !WriteSetting(FanCoolerProperty, index, TypedNumberOr(f.edKoelerNr3->Text(), 0), SettingName(f.Label47)))
                return false;
        }
        f.FanChanged = false;
    }
    // Reached only when nothing was refused. After a failure the button stays enabled, and closing
    // or choosing another fan asks the save question again.
    SetupSaveButton->setEnabled(false);
    return true;
}
