// Printing the application set-up page: a header block with the terminal's identity on the first
// page, then one line per group row of the grid in the grid's order, in 0.1 mm on the engine's page.
#include "devices/FrameDeviceAppSetup.h"

#include "app/core/PrintEngine.h"
#include "app/core/VuskCore.h"
#include "app/core/ViewRegistry.h"
#include "client/BaseDeviceData.h"
#include "client/ExBaseDevice.h"
#include "client/RemoteGraphicObject.h"
#include "client/ScadaGroupsList.h"
#include "client/VuskClient.h"
#include "devices/DeviceDataView.h"
#include "devices/DeviceHeaderText.h"
#include "devices/ScadaGroupsInfoList.h"
#include "localdb/DefApplication.h"
#include "localdb/DefGroup.h"
#include "localdb/SysDB.h"
#include "platform/print/TenthMm.h"
#include "platform/rtl/Color.h"
#include "platform/ui/Canvas.h"

#include <QImage>
#include <QPainter>

#include <algorithm>

namespace {

constexpr std::int32_t ApplicationLineText = 122030; // "Applicatie: %1"
constexpr int PrintLineHeight = 50;
constexpr int PrintHeaderHeight = 200;
constexpr int RightHeaderShift = 850;
constexpr int PrintGlyphSize = 35;
constexpr unsigned PrintTextFlags = ui::DT_SINGLELINE | ui::DT_NOPREFIX;

// Left edges of a group line's columns from the content's left edge.
constexpr int IdColumnX = 10;
constexpr int GlyphColumnX = 130;
constexpr int OffsetColumnX = 180;
constexpr int CaptionColumnX = 350;
constexpr int DefinitionColumnX = 850;
constexpr int InternalNameColumnX = 950;

void PrintText(ui::TCanvas& canvas, const QString& text, const rtl::TRect& rect)
{
    rtl::TRect device = print::TenthMmRectToDevice(rect);
    canvas.DrawText(text, device, PrintTextFlags);
}

void PrintLine(ui::TCanvas& canvas, int left, int right, int y)
{
    print::DrawLineTenthMm(canvas, left, y, right, y);
}

// "APPLICATION.GROUP" of the group definition in the local database; empty when not found.
QString DefinitionInternalName(std::uint32_t groupDefID)
{
    if (!SysDB || !SysDB->Groups || !SysDB->Applications)
        return {};
    const auto* definition = dynamic_cast<const TDefGroup*>(SysDB->Groups->FindByID(static_cast<std::int32_t>(groupDefID)));
    if (!definition)
        return {};
    const auto* application = dynamic_cast<const TDefApplication*>(SysDB->Applications->FindByID(definition->FK_AppID));
    if (!application)
        return {};
    return application->InternalName + QLatin1Char('.') + definition->InternalName;
}

} // namespace

TPrintSource TfrmDeviceAppSetup::PrintSource()
{
    TPrintSource source;
    source.OnJobBegin = [this] { PrintBegin(); };
    source.OnGetPageCount = [this](int, int, QPainter&) { return GetPrintPageCount(); };
    source.OnDrawPage = [this](int page, QPainter& painter) { PrintPage(page, painter); };
    source.OnJobEnd = [this] { PrintEnd(); };
    return source;
}

void TfrmDeviceAppSetup::PrintBegin()
{
    IPrintEngine* engine = VuskPrinter();
    if (!engine)
        return;
    // The cover and every footer name the terminal set up, its installation and the moment
    // (stamped as the pages are counted).
    const TBaseDeviceData* data = FTerminal ? FTerminal->GetData() : nullptr;
    engine->Title = PrintTitleText(data ? data->Name : QString(), FClient ? FClient->GetServerInfo().ServerName : QString());
    if (FClient)
        if (const TPictureRecord* logo = FClient->GetLogo())
            engine->Logo = QImage::fromData(logo->Bytes);
}

int TfrmDeviceAppSetup::GetPrintPageCount()
{
    IPrintEngine* engine = VuskPrinter();
    if (!engine)
        return 0;
    // The pages are counted for the preview and again as they go to the printer: a print made
    // from a preview left open names the moment it was printed, not the one it was previewed.
    engine->SubTitle = PrintDateText();
    return LayoutPrintPages(engine->GetContentRect());
}

int TfrmDeviceAppSetup::LayoutPrintPages(const rtl::TRect& content)
{
    FPrintHeaderRect = {content.Left, content.Top, content.Right, content.Top + PrintHeaderHeight};
    // The pages after the first have no header block: their rows start at the content's top.
    // A page too small for one line still takes one, so the rows always run out.
    FPrintRowsFirstPage = std::max(0, (content.Bottom - content.Top - PrintHeaderHeight) / PrintLineHeight);
    FPrintRowsPerPage = std::max(1, (content.Bottom - content.Top) / PrintLineHeight);
    int pages = 1;
    for (int remaining = FScadaGroups->Count() - FPrintRowsFirstPage; remaining > 0; remaining -= FPrintRowsPerPage)
        ++pages;
    return pages;
}

void TfrmDeviceAppSetup::PrintEnd()
{
    if (IPrintEngine* engine = VuskPrinter())
        engine->CoverPage = false;
}

// The terminal's identity at the head of the first page.
void TfrmDeviceAppSetup::PrintHeaderBlock(ui::TCanvas& canvas, const rtl::TRect& content)
{
    rtl::TRect header = FPrintHeaderRect;
    const auto headerLine = [&](const QString& text) {
        PrintText(canvas, text, header);
        header.Top += PrintLineHeight;
        header.Bottom += PrintLineHeight;
    };
    const TBaseDeviceData* data = FTerminal ? FTerminal->GetData() : nullptr;
    const QString server = FClient ? FClient->GetServerInfo().ServerName : QString();
    // The lines caption what the set-up window's header says of the terminal in the same words.
    const TDeviceHeaderText terminal =
        FTerminal && data ? DeviceHeaderText(*FTerminal, FClient ? FClient->GetAccessLevel() : 0) : TDeviceHeaderText{};
    headerLine(server + QLatin1Char('.') + (data ? data->Name : QString()));
    // The application by its internal name, the first half of the last column's names below.
    headerLine(CoreText(ApplicationLineText)
                   .arg((FTerminal && FTerminal->Application ? FTerminal->Application->InternalName : QString()) +
                        QStringLiteral(" (") + QString::number(data ? TDeviceDataView(*data).ApplicationType() : 0) +
                        QLatin1Char(')')));
    headerLine(terminal.Left[1]);
    canvas.Pen.Color = rtl::clSilver;
    canvas.Pen.Width = std::max(1, print::TenthMmToDeviceWidth(5));
    PrintLine(canvas, content.Left, content.Right, header.Top);
    header = FPrintHeaderRect;
    header.Left += RightHeaderShift;
    headerLine(terminal.Right[0]);
    headerLine(terminal.Left[2]);
}

void TfrmDeviceAppSetup::PrintPage(int page, QPainter& painter)
{
    const IPrintEngine* engine = VuskPrinter();
    if (!engine || page < 0)
        return;
    ui::TCanvas canvas(painter);
    canvas.Brush.Style = ui::bsClear;
    const rtl::TRect content = engine->GetContentRect();
    const int first = page == 0 ? 0 : FPrintRowsFirstPage + (page - 1) * FPrintRowsPerPage;
    const int end = std::min(FScadaGroups->Count(), page == 0 ? FPrintRowsFirstPage : first + FPrintRowsPerPage);
    int y = content.Top;
    if (page == 0) {
        PrintHeaderBlock(canvas, content);
        y += PrintHeaderHeight;
    }

    canvas.Pen.Color = rtl::clSilver;
    canvas.Pen.Width = std::max(1, print::TenthMmToDeviceWidth(2));
    for (int i = first; i < end && y < content.Bottom; ++i) {
        const TScadaGroupRow* row = FScadaGroups->GetRow(i);
        TScadaGroupItem* group = row->Group();
        if (!row->IsGroup() || !group)
            continue;
        if (i != first)
            PrintLine(canvas, content.Left, content.Right, y - 5);
        const int x = content.Left;
        const auto cell = [&](const QString& text, int left, int right) {
            PrintText(canvas, text, {x + left, y, right, y + PrintLineHeight});
        };
        cell(QString::number(group->GroupID()), IdColumnX, x + GlyphColumnX);
        if (row->OffsetState != osValid && FCautionImage)
            print::DrawGraphicTenthMm(canvas, *FCautionImage, x + GlyphColumnX, y, PrintGlyphSize, PrintGlyphSize);
        cell(group->SegmentFunction() != 0 ? IOAddressToText(group->IndexWord) : QString::number(group->ParListOffset),
             OffsetColumnX, x + CaptionColumnX);
        cell(group->GetDefaultCaption(), CaptionColumnX, x + DefinitionColumnX);
        cell(QString::number(group->GroupDefID), DefinitionColumnX, x + InternalNameColumnX);
        cell(DefinitionInternalName(group->GroupDefID), InternalNameColumnX, content.Right);
        y += PrintLineHeight;
    }
}
