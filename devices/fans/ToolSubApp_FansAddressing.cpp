// Addressing and conversion of the fans on the bus: the controller runs the program; the dialog
// prepares its start values, starts it, follows it, skips a number and stops it when it closes.
#include "devices/fans/ToolSubApp_Fans.h"

#include "app/core/MessageDialogs.h"
#include "app/core/ModalHost.h"
#include "controls/VuskButton.h"
#include "devices/fans/FanTexts.h"
#include "devices/fans/FanWords.h"
#include "devices/fans/FrameRS485_VKR.h"
#include "devices/SetupOutcome.h"
#include "devices/fans/TypedNumber.h"
#include "devices/tools/ToolApp_Tarn.h"
#include "devices/tools/ToolFansList.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

namespace {

// The steps of the addressing procedure.
namespace addressstep {
constexpr int Prepare = 0;
constexpr int ReadStart = 1;
constexpr int WaitInstaller = 2;
constexpr int Stop = 3;
constexpr int Start = 20;
constexpr int PollAgain = 21;
constexpr int Poll = 22;
constexpr int SkipNumber = 30;
} // namespace addressstep

constexpr std::uint32_t AllStartValues = 0x3F;
constexpr std::uint32_t AllProgress = 0x1F;
constexpr int SegmentMax = 8191;
constexpr int NumberMax = 65535;

// Selects the 1-based position when the list has it.
void SelectPosition(QComboBox* list, std::uint16_t value)
{
    if (value != 0 && value <= list->count())
        list->setCurrentIndex(value - 1);
}

} // namespace

std::int32_t TToolSubApp_Fans::AddressCaptionText() const
{
    return ConvertMode ? fantext::ConvertCaption : fantext::AddressCaption;
}

bool TToolSubApp_Fans::FanAddressingStep(bool& idle)
{
    const int before = SubFase;
    switch (SubFase) {
    case addressstep::Prepare:
        AddressingPrepare();
        idle = false;
        AddressingReadStart(idle);
        break;
    case addressstep::ReadStart: AddressingReadStart(idle); break;
    case addressstep::WaitInstaller:
        if (DialogResult != 0) {
            CloseDialog();
            SubFase = addressstep::Stop;
            idle = false;
        }
        break;
    case addressstep::Stop: {
        // The runner may have seen the controller end the program before the dialog closed.
        const bool addressed = ProgramState == ProgramAddressing || FansRenumbered;
        const int result = ToolApp->WriteParam(ProgramStateProperty, Index(), ProgramStop, TBaseToolApp::FlagsQueued);
        // Below the writing level the refusal is final: the program was never ours to stop.
        if (result == TBaseToolApp::Done || (result == TBaseToolApp::Failed && !ToolApp->MayWrite())) {
            if (result == TBaseToolApp::Done)
                SetProgramState(ProgramStop);
            // The fans have their new numbers: the window lists them as the controller has them.
            if (addressed)
                ReadFansAgain(true);
            NewSubTask = 0;
            return true;
        }
        break;
    }
    case addressstep::Start:
        if (AddressingStart()) {
            SetProgramState(ConvertMode ? ProgramConverting : ProgramAddressing);
            FansRenumbered = !ConvertMode;
            SubFase = addressstep::PollAgain;
        } else {
            TellNotWritten(fantext::Text(fantext::AddressingNotStarted).arg(fantext::Text(AddressCaptionText())));
        }
        break;
    case addressstep::PollAgain:
        AddressingPollFlags |= AllProgress;
        SubFase = addressstep::Poll;
        AddressingPoll(idle);
        break;
    case addressstep::Poll: AddressingPoll(idle); break;
    case addressstep::SkipNumber:
        if (ToolApp->WriteParam(ProgramStateProperty, Index(), ProgramSkip, TBaseToolApp::FlagsQueued) != TBaseToolApp::Pending) {
            SubFase = addressstep::PollAgain;
            idle = false;
        }
        break;
    default: return false;
    }
    return SubFase != before && GiveWay();
}

void TToolSubApp_Fans::AddressingPrepare()
{
    TfrmRS485_VKR& f = *Frame;
    ConvertMode = SubTask == SubConvert;
    FansRenumbered = false;
    f.cbKoelerPos->clear();
    f.cbKoelerPosities->clear();
    for (int i = 1; i <= fanwords::CoolerPositions; ++i) {
        f.cbKoelerPos->addItem(QString::number(i));
        f.cbKoelerPosities->addItem(QString::number(i));
    }
    f.edAantalFans->setText(QStringLiteral("0"));
    f.edFanAdres->setText(QStringLiteral("1"));
    for (QLineEdit* edit : {f.edFanNr, f.edSegmentNr2, f.edKoelerNr2})
        edit->setText(QStringLiteral("-"));
    f.panAddress->setEnabled(false);
    auto* host = new TfrmModal(Frame.get(), f.panAddress, fantext::Text(fantext::Ok), fantext::Text(fantext::Cancel));
    Dialog = host;
    host->setWindowTitle(fantext::Text(AddressCaptionText()));
    const auto click = [this](QObject* sender) { FanAddressingButtonClick(sender); };
    AddressCloseButton = host->AddResultButton(fantext::Text(fantext::Close), 1);
    AddressSkipButton = host->AddButton(fantext::Text(fantext::Skip), click);
    AddressSkipButton->setEnabled(false);
    AddressStartButton = host->AddButton(fantext::Text(fantext::Start), click);
    f.OnAddressButton = click;
    ShowDialog();
    AddressingReadFlags = AllStartValues;
    SubFase = addressstep::ReadStart;
}

void TToolSubApp_Fans::AddressingReadStart(bool& idle)
{
    TfrmRS485_VKR& f = *Frame;
    const std::uint32_t properties[] = {StartFanNrProperty, Skip32Property,   SegmentProperty,
                                        StartCoolerProperty, StartPosProperty, PositionsProperty};
    for (int bit = 0; bit < 6; ++bit) {
        if (!(AddressingReadFlags & (1u << bit)))
            continue;
        std::uint16_t value = 0;
        if (ToolApp->DeviceParamRequest(properties[bit], Index(), value, 0) != TBaseToolApp::Done)
            continue;
        AddressingReadFlags &= ~(1u << bit);
        switch (bit) {
        case 0: f.edFanNr->setText(QString::number(value)); break;
        case 1: f.cbNr32Overslaan->setChecked(value == 1); break;
        case 2: f.edSegmentNr2->setText(QString::number(value)); break;
        case 3: f.edKoelerNr2->setText(QString::number(value)); break;
        case 4: SelectPosition(f.cbKoelerPos, value); break;
        default: SelectPosition(f.cbKoelerPosities, value); break;
        }
    }
    if (AddressingReadFlags == 0) {
        f.panAddress->setEnabled(true);
        SubFase = addressstep::WaitInstaller;
        idle = false;
    }
}

bool TToolSubApp_Fans::AddressingStart()
{
    TfrmRS485_VKR& f = *Frame;
    for (QWidget* control : std::initializer_list<QWidget*>{f.butSegmentNr, f.butKoelerNr, f.cbKoelerPos,
                                                            f.cbKoelerPosities, AddressStartButton})
        control->setEnabled(false);
    SubFase = addressstep::WaitInstaller;
    const int fanNr = TypedNumberOr(f.edFanNr->text(), 1);
    const int cooler = TypedNumberOr(f.edKoelerNr2->text(), 0);
    const int position = f.cbKoelerPos->currentIndex() + 1;
    const std::pair<std::uint32_t, int> writes[] = {
        {StartFanNrProperty, fanNr},
        {FanNrProperty, fanNr},
        {Skip32Property, f.cbNr32Overslaan->isChecked() ? 1 : 0},
        {SegmentProperty, TypedNumberOr(f.edSegmentNr2->text(), 0)},
        {StartCoolerProperty, cooler},
        {CoolerProperty, cooler},
        {StartPosProperty, position},
        {PosProperty, position},
        {PositionsProperty, f.cbKoelerPosities->currentIndex() + 1},
    };
    for (const auto& [property, value] : writes)
        if (ToolApp->WriteParam(property, Index(), static_cast<std::uint16_t>(value), TBaseToolApp::FlagsNow) == TBaseToolApp::Failed)
            return false;
    return ToolApp->WriteParam(ProgramStateProperty, Index(), ConvertMode ? ProgramConverting : ProgramAddressing,
                               TBaseToolApp::FlagsAtOnce) != TBaseToolApp::Failed;
}

void TToolSubApp_Fans::AddressingShowPolled(int bit, std::uint16_t value)
{
    TfrmRS485_VKR& f = *Frame;
    switch (bit) {
    case 0: f.edFanNr->setText(QString::number(value)); break;
    case 1:
        f.edAantalFans->setText(QString::number(value));
        f.edFanAdres->setText(QString::number(value + 1));
        break;
    case 2: f.edKoelerNr2->setText(QString::number(value)); break;
    case 3: SelectPosition(f.cbKoelerPos, value); break;
    default: PolledProgramState = value; break;
    }
}

void TToolSubApp_Fans::AddressingPoll(bool& idle)
{
    const std::uint32_t properties[] = {FanNrProperty, FoundProperty, CoolerProperty, PosProperty,
                                        ProgramStateProperty};
    for (int bit = 0; bit < 5; ++bit) {
        if (!(AddressingPollFlags & (1u << bit)))
            continue;
        std::uint16_t value = 0;
        if (ToolApp->DeviceParamRequest(properties[bit], Index(), value, TBaseToolApp::FlagsQueued) == TBaseToolApp::Pending)
            continue;
        AddressingPollFlags &= ~(1u << bit);
        if (ToolApp->LastResult == TBaseToolApp::Done)
            AddressingShowPolled(bit, value);
    }
    if (AddressingPollFlags != 0)
        return;
    idle = false;
    if (DialogResult != 0) {
        SubFase = addressstep::WaitInstaller;
        return;
    }
    if (PolledProgramState == ProgramAddressing || PolledProgramState == ProgramConverting)
        for (QWidget* control : std::initializer_list<QWidget*>{AddressSkipButton, Frame->butNieuwNr,
                                                                AddressCloseButton})
            control->setEnabled(true);
    if (PolledProgramState != ProgramEnded) {
        SubFase = addressstep::PollAgain;
        return;
    }
    LogSetupOutcome(ToolApp->HostContainer, fantext::Text(fantext::AddressingFull));
    QMessageBox box(QMessageBox::Information, fantext::Text(fantext::SetupTitle),
                    fantext::Text(fantext::AddressingFull), QMessageBox::Ok, Dialog);
    ShowDialogModal(box);
    // The dialog's own task hands its result over a turn later; the next step must not ask again.
    if (Dialog)
        Dialog->done(1);
    DialogResult = 1;
}

void TToolSubApp_Fans::FanAddressingButtonClick(QObject* sender)
{
    TfrmRS485_VKR& f = *Frame;
    if (sender == AddressStartButton && SubFase == addressstep::WaitInstaller)
        SubFase = addressstep::Start;
    else if (sender == AddressSkipButton && SubFase == addressstep::Poll)
        SubFase = addressstep::SkipNumber;
    else if (sender == f.butNieuwNr && (SubFase == addressstep::WaitInstaller || SubFase == addressstep::Poll))
        AskFanNumber();
    else if (sender == f.butSegmentNr)
        AskRangedNumber(fantext::NewSegment, f.edSegmentNr2, SegmentMax);
    else if (sender == f.butKoelerNr)
        AskRangedNumber(fantext::NewCooler, f.edKoelerNr2, NumberMax);
}

void TToolSubApp_Fans::AskFanNumber()
{
    TfrmRS485_VKR& f = *Frame;
    QString proposal = f.edFanNr->text();
    std::uint16_t current = 0;
    if (ProgramState != 0 && ToolApp->DeviceParamRequest(FanNrProperty, Index(), current, TBaseToolApp::FlagsAtOnce) ==
                                 TBaseToolApp::Done)
        proposal = QString::number(current);
    if (!InputQuery(fantext::Text(AddressCaptionText()), fantext::Text(fantext::NewFanNumber), proposal))
        return;
    const int n = TypedNumberOr(proposal, -1);
    if (n < 1 || n > NumberMax)
        return;
    if (f.cbNr32Overslaan->isChecked() && (n == 1 || n % 32 == 0))
        return;
    const int result = ProgramState != 0
                           ? ToolApp->WriteParam(FanNrProperty, Index(), static_cast<std::uint16_t>(n), TBaseToolApp::FlagsAtOnce)
                           : ToolApp->WriteParam(StartFanNrProperty, Index(), static_cast<std::uint16_t>(n), TBaseToolApp::FlagsNow);
    if (result == TBaseToolApp::Done)
        f.edFanNr->setText(QString::number(n));
}

void TToolSubApp_Fans::AskRangedNumber(std::int32_t promptId, QLineEdit* edit, int maximum)
{
    QString value = edit->text();
    if (!InputQuery(fantext::Text(AddressCaptionText()), fantext::Text(promptId), value))
        return;
    const int n = TypedNumberOr(value, -1);
    if (n >= 1 && n <= maximum)
        edit->setText(QString::number(n));
}
