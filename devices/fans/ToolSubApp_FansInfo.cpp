// The live values of the selected fan, one property per step, round after round while the
// information panel shows.
#include "devices/fans/ToolSubApp_Fans.h"

#include "devices/fans/FanWords.h"
#include "devices/fans/FrameRS485_VKR.h"
#include "devices/tools/ToolApp_Tarn.h"
#include "devices/tools/ToolFanItem.h"

#include <QLineEdit>

namespace {

// SubFase runs from 1 to this number, one step per row of the table in FanInfoStep, and the case
// labels there go by the same numbers. A row added, removed or moved has to be followed here and
// in the labels.
constexpr int LastValue = 13;
constexpr int TemperatureScale = 100;

QString NumberOrNone(std::uint16_t value)
{
    return value == 0 ? QStringLiteral("<Geen>") : QString::number(value);
}

} // namespace

bool TToolSubApp_Fans::FanInfoStep(bool& idle)
{
    auto* fan = dynamic_cast<TTool_FanItem*>(Peripheral);
    if (!fan || !Frame->panInfo->isVisible()) {
        // A missing fan, another kind of peripheral or a hidden panel ends the task in the same
        // way: both references to the fan are dropped before the task is left.
        Peripheral = nullptr;
        AssignListItem<TTool_FanItem>(heldPeripheral, nullptr);
        NewSubTask = 0;
        return true;
    }
    if (SubFase > LastValue)
        return true;
    TfrmRS485_VKR& f = *Frame;
    if (SubFase == 0) {
        // Round after round without rest would keep a core busy for values that change slowly.
        if (!InfoRoundTimer->Check())
            return GiveWay();
        InfoRoundTimer->Restart();
        // These three come from the fan item itself, so they need no request. The step then falls
        // on to the first property in the same call.
        f.edSegmentNr->setText(NumberOrNone(fan->SegmentNr));
        f.edKoelerPos->setText(NumberOrNone(fan->CoolerPos));
        f.edKoelerNr->setText(NumberOrNone(fan->CoolerNr));
        SubFase = 1;
    }
    struct TValue {
        std::uint32_t Property;
        std::uint32_t Flags;
        QLineEdit* Edit;
        QLineEdit* Second;
    };
    const TValue values[] = {
        {FanTargetProperty, 1, f.edTargetGewenst, f.edFunctie},
        {0x15010005, 1, f.edTargetGecorrigeerd, f.edStatus},
        {0x15010006, 1, f.edSpanning, nullptr},
        {0x15010007, 1, f.edStroom, nullptr},
        {0x15010008, 1, f.edSnelheid, nullptr},
        {0x15010009, 1, f.edControllerTemp, nullptr},
        {0x1501000A, 1, f.edMotorTemp, nullptr},
        {0x1501000B, 1, f.edMotorStatus, nullptr},
        {0x1501000C, 1, f.edWarnings, nullptr},
        {0x1501000D, 0, f.edMaxSnelheid, nullptr},
        {0x1501000E, 0, f.edRefUz, nullptr},
        {0x1501000F, 0, f.edRefIz, nullptr},
        {FanConfigProperty, 0, f.edTargetCorrectie, f.edType},
    };
    const TValue& v = values[SubFase - 1];
    // The dash goes in before the answer is known, so a property that cannot be read shows a dash
    // and not the value of the round before.
    for (QLineEdit* edit : {v.Edit, v.Second})
        if (edit)
            edit->setText(QStringLiteral("-"));
    std::uint16_t value = 0;
    const int result = ToolApp->DeviceParamRequest(v.Property, fan->Index, value, v.Flags | TBaseToolApp::FlagPaced);
    // SubFase stays where it is, so the next call asks for the same property again.
    if (result == TBaseToolApp::Pending)
        return false;
    if (result == TBaseToolApp::Done) {
        switch (SubFase) {
        case 1:
            v.Edit->setText(QString::number(fanwords::TargetPercent(value)));
            v.Second->setText(fanwords::FunctionName(fanwords::SmallValue(value)));
            break;
        case 2:
            v.Edit->setText(QString::number(fanwords::TargetPercent(value)));
            v.Second->setText(QString::number(fanwords::SmallValue(value)));
            break;
        case 6:
        // Whole division drops the fraction: 4567 shows as 45.
        case 7: v.Edit->setText(QString::number(value / TemperatureScale)); break;
        case LastValue:
            v.Edit->setText(QString::number(fanwords::TargetPercent(value)));
            v.Second->setText(fanwords::MakerName(fanwords::SmallValue(value)));
            break;
        default: v.Edit->setText(QString::number(value)); break;
        }
    }
    // A failed request moves on as well, so one unreadable property does not stop the round.
    ++SubFase;
    idle = false;
    return SubFase > LastValue || GiveWay();
}
