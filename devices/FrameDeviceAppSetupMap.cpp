// The application set-up page's parameter-number map: the terminal's parameter-number space as a
// bar, with the ranges its SCADA groups use and the ranges its application's definitions reserve.
#include "devices/FrameDeviceAppSetup.h"

#include "client/BaseDeviceData.h"
#include "client/ExBaseDevice.h"
#include "client/ScadaGroupsList.h"
#include "devices/DeviceDataView.h"
#include "devices/ScadaGroupsInfoList.h"
#include "foundation/DefinitionsViews.h"
#include "localdb/DefAppGroup.h"

#include <QPainter>

namespace {

// Paints two bars on the same scale, so that used and reserved ranges can be compared by eye. Both
// paint handlers first call PaintMapFrame, which clears the box, draws labels and outline and
// tells whether there is a terminal, and then add their black blocks with FillBlock.
constexpr int NumbersPerPixel = 50;
constexpr int BarLeft = 16;
constexpr int BarTop = 16;
constexpr int BarBottomMargin = 8;
// LabelStep divided by NumbersPerPixel must equal LabelSpacing (5000 / 50 = 100), or the labels
// drift away from the blocks.
constexpr int LabelStep = 5000;
constexpr int LabelSpacing = 100;

// A block of `count` parameter numbers from `first`: at least one pixel wide.
void FillBlock(QPainter& painter, const QWidget& box, int first, int count)
{
    // Division rounds down, so 120 numbers take 2 pixels; anything below 50, zero included, is
    // raised to 1.
    const int width = count / NumbersPerPixel + (count < NumbersPerPixel ? 1 : 0);
    painter.fillRect(BarLeft + first / NumbersPerPixel, BarTop, width, box.height() - BarBottomMargin - BarTop,
                     Qt::black);
}

} // namespace

bool TfrmDeviceAppSetup::PaintMapFrame(QPainter& painter, QWidget* box) const
{
    painter.fillRect(box->rect(), Qt::white);
    if (!FTerminal)
        return false;
    const TBaseDeviceData* data = FTerminal->GetData();
    // Without device data the range is 0: no labels or outline are drawn, yet the result is still
    // true.
    const int range = data ? TDeviceDataView(*data).ParNumberRange() : 0;
    painter.setPen(Qt::black);
    for (int k = 0; k * LabelStep < range; ++k)
        painter.drawText(QRect(4 + LabelSpacing * k, 3, LabelSpacing, BarTop - 3), Qt::AlignLeft | Qt::AlignTop,
                         QString::number(k * LabelStep));
    // A one-pixel outline covers one pixel more than the size given, hence the minus 1. A range of
    // 10000 covers exactly 200 pixels.
    if (const int width = range / NumbersPerPixel; width > 0)
        painter.drawRect(BarLeft, BarTop, width - 1, box->height() - BarBottomMargin - BarTop - 1);
    return true;
}

void TfrmDeviceAppSetup::PaintBox1Paint()
{
    QPainter painter(PaintBox1);
    if (!PaintMapFrame(painter, PaintBox1))
        return;
    for (int i = 0; i < FScadaGroups->Count(); ++i) {
        const TScadaGroupRow* row = FScadaGroups->GetRow(i);
        const TScadaGroupItem* group = row->IsGroup() ? row->Group() : nullptr;
        if (const auto* definition = group ? dynamic_cast<const TDefAppGroup*>(group->AppGroup) : nullptr)
            FillBlock(painter, *PaintBox1, group->ParListOffset, definition->ParCount);
    }
}

void TfrmDeviceAppSetup::PaintBox2Paint()
{
    QPainter painter(PaintBox2);
    // The order matters: FTerminal may only be dereferenced once PaintMapFrame has returned true.
    if (!PaintMapFrame(painter, PaintBox2) || !FTerminal->AppGroups)
        return;
    const IAppGroupList& view = *FTerminal->AppGroups;
    for (std::int32_t d = 0; d < view.Count(); ++d)
        if (const auto* definition = dynamic_cast<const TDefAppGroup*>(view.Item(d)))
            for (int i = 0; i < definition->MaxCount; ++i)
                FillBlock(painter, *PaintBox2, definition->Offset + i * definition->ParCount, definition->ParCount);
}
