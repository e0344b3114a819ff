// The WKO workbooks: the main one from the logged months, three more from the ODH figures. The
// template sheet is built in the workbook session itself; one copy of it per installation group.
#include "reports/report/WizardReport.h"

#include "app/core/EnvironmentChecks.h"
#include "client/ScadaGroupsList.h"
#include "foundation/DefinitionsViews.h"
#include "foundation/ValueDisplayFormat.h"
#include "localdb/DefParameter.h"
#include "model/ParValueText.h"
#include "platform/sys/SaveFileDialog.h"
#include "platform/xlsx/ExcelAutomation.h"
#include "reports/report/ReportTexts.h"
#include "reports/report/WkoCells.h"

#include <QBuffer>
#include <QCheckBox>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QStringList>

#include <cmath>

using namespace report;

namespace {

// Rows and columns count from 1, so row 2, column 14 is cell N2. Text holds UTF-8, which matters
// for the degree signs.
struct TCellText {
    int Row;
    int Column;
    const char* Text;
};

// The fixed texts of the template sheet.
const TCellText TemplateTexts[] = {
    {3, 3, "Adres WKO"}, {4, 3, "Plaats WKO"}, {5, 3, "Besluitnummer"}, {6, 3, "Rapportagejaar"},
    {3, 8, "Aldus naar waarheid ingevuld"}, {4, 8, "Vergunninghouder"}, {5, 8, "datum"}, {6, 8, "te"},
    {9, 4, "Waterhoeveelheden"}, {10, 4, "warmtelevering"}, {10, 5, "koudelevering"}, {11, 4, "m3"}, {11, 5, "m3"},
    {9, 6, "Energiehoeveelheden"}, {10, 6, "warmtelevering"}, {10, 7, "koudelevering"}, {11, 6, "MWht"},
    {11, 7, "MWht"}, {9, 8, "Onttrekking en Infiltratie"}, {10, 8, "warmtelevering"}, {10, 10, "koudelevering"},
    {14, 8, "Gemiddeld Onttrekking"}, {14, 9, "Gemiddeld Infiltratie"}, {14, 10, "Gemiddeld Onttrekking"},
    {14, 11, "Gemiddeld Infiltratie"}, {11, 8, "°C"}, {11, 9, "°C"}, {11, 10, "°C"}, {11, 11, "°C"},
    {9, 12, "Gespuid"}, {11, 12, "m3"}, {9, 13, "Debiet"}, {14, 13, "Maximum"}, {11, 13, "m3/u"},
    {9, 14, "Infiltratietemperatuur"}, {10, 14, "warmtelevering"}, {10, 15, "koudelevering"},
    {14, 14, "Minimum"}, {14, 15, "Maximum"}, {11, 14, "°C"}, {11, 15, "°C"},
    {9, 16, "Stijghoogte"}, {10, 16, "indien opgenomen in vergunning"}, {11, 16, "m NAP"}, {9, 17, "Chloride"},
    {11, 17, "mg/l"}, {9, 18, "meetdatum"}, {11, 3, "Eenheid"}, {12, 3, "Ontwerp"}, {13, 3, "Vergunning"},
    {15, 3, "Januari"}, {16, 3, "Februari"}, {17, 3, "Maart"}, {18, 3, "1e kwartaal"},
    {20, 3, "April"}, {21, 3, "Mei"}, {22, 3, "Juni"}, {23, 3, "2e kwartaal"},
    {25, 3, "Juli"}, {26, 3, "Augustus"}, {27, 3, "September"}, {28, 3, "3e kwartaal"},
    {30, 3, "Oktober"}, {31, 3, "November"}, {32, 3, "December"}, {33, 3, "4e kwartaal"}, {35, 3, "Totaal"},
};

// Permit cells of row 13: column and parameter number.
const std::pair<int, std::uint32_t> PermitCells[] = {{4, 21}, {5, 11}, {9, 5}, {11, 6},
                                                     {12, 31}, {13, 10}, {14, 3}, {15, 4}};

// Indexed by workbook number minus one, so workbook numbers run from 1 to 3.
const char* const OdhSuffixes[] = {"-system", "-brontsa", "-energy"};

// Months count from 0. Each quarter takes five rows: three months, the quarter itself and an empty
// one. May, m = 4, gives 5 * 1 + 15 + 1 = 21. The writers below put quarter q at 5 * q + 18 and
// the year at 35, so these sums must change together with the row numbers in TemplateTexts.
int MonthRow(int m)
{
    return 5 * (m / 3) + 15 + m % 3;
}

constexpr std::int32_t A4Paper = 9;
constexpr std::int32_t TemplateScale = 63;

// The project's picture over N2 to S5: its name on the report's green.
QByteArray ProjectPicture()
{
    QImage image(384, 80, QImage::Format_ARGB32);
    image.fill(QColor(150, 192, 35));
    QPainter painter(&image);
    painter.setPen(Qt::white);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(28);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(image.rect(), Qt::AlignCenter, QStringLiteral("Monitoring WKO"));
    // Painting has to end before the image is encoded, so that the PNG holds everything drawn.
    painter.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

// The template sheet: its texts, A4 landscape at 63 % and the picture.
void BuildTemplate(ExcelAutomation& excel)
{
    for (const TCellText& t : TemplateTexts)
        excel.SetCellText(t.Row, t.Column, QString::fromUtf8(t.Text));
    // PrepareSheets later gives the sheet its group's name; this one stays only when there are no
    // groups.
    excel.SetSheetName(QStringLiteral("Fomat invoeren monitoring WKO"));
    excel.SetPageSetup(true, A4Paper, TemplateScale);
    excel.AddPicture(2, 14, ProjectPicture(), 1, 1);
}

// The permit group's value with its unit; nothing when the value is not valid.
bool WriteParameterCell(ExcelAutomation& excel, const TImplScadaGroupItem* permit, int row, int column,
                        std::uint32_t parNumber)
{
    if (!permit)
        return false;
    const bkv::parvalue::TParValue3 value = permit->GetParValue(parNumber);
    if (!bkv::parvalue::TParValue3::is_valid(&value))
        return false;
    const TDefParameter* def = permit->GetDefParameter(parNumber);
    if (!def)
        return false;
    TValueDisplayFormat format;
    def->GetViewDisplayFormat(format);
    // The cell gets text and not a number, because the unit is part of it.
    excel.SetCellText(row, column, bkv::parvalue::FormatParValueWithUnit(&value, format));
    return true;
}

// A figure as the report shows it: the cell holds the rounded number, not the double behind it.
void SetReportNumber(ExcelAutomation& excel, int row, int column, double value, std::int32_t decimals,
                     std::int32_t significant = 10)
{
    excel.SetCellNumber(row, column, RoundReportNumber(value, decimals, significant), decimals);
}

std::int32_t Year(double t)
{
    int y = 0, m = 0, d = 0;
    rtl::DecodeDate(t, y, m, d);
    return y;
}

} // namespace

// Workbook 1 of report.xlsx becomes report-system.xlsx. The number must be 1 to 3, as it picks an
// entry of OdhSuffixes.
QString report::OdhWorkbookName(const QString& mainName, int workbook)
{
    // Only the extension changes: a folder named like a workbook keeps its name.
    const QFileInfo info(mainName);
    const QString suffix = info.suffix();
    if (!suffix.startsWith(QLatin1String("xls"), Qt::CaseInsensitive))
        return mainName;
    // The extra 1 is the dot: for report.xlsx, 11 - 4 - 1 leaves the 6 characters of the base
    // name.
    const QString base = mainName.left(mainName.size() - suffix.size() - 1);
    return base + QLatin1String(OdhSuffixes[workbook - 1]) + QLatin1Char('.') + suffix;
}

namespace {

// A name the spreadsheet takes: the caption without the characters it refuses, cut to 31, and
// numbered when another group has it already.
QString SheetName(const QString& caption, QStringList& used)
{
    QString base = caption;
    base.remove(QRegularExpression(QStringLiteral("[:\\\\/?*\\[\\]]")));
    base = base.trimmed();
    // A caption made only of spaces and refused characters is empty by now, and a sheet can't go
    // without a name.
    if (base.isEmpty())
        base = QStringLiteral("WKO");
    QString name = base.left(31);
    // Numbering starts at 2, and the base gives up room for the suffix: " (2)" takes 4 characters,
    // so 27 of the base remain and the whole stays within 31. Case is ignored because Excel takes
    // names that differ only in case as the same.
    for (int n = 2; used.contains(name, Qt::CaseInsensitive); ++n) {
        const QString suffix = QStringLiteral(" (%1)").arg(n);
        name = base.left(31 - suffix.size()) + suffix;
    }
    used << name;
    return name;
}

// One sheet per group, each named after its group and carrying the header and permit values.
void PrepareSheets(ExcelAutomation& excel, const TwizReport& page, const QString& address, const QString& place,
                   const QString& decision)
{
    // The first sheet becomes the template and is copied once for each further group, so 3 groups
    // need 2 copies. Captions and values wait until the copies exist; otherwise the first group's
    // values would be copied along. From here on sheet g + 1 belongs to group g, and both workbook
    // writers count on that.
    excel.SelectSheet(1);
    BuildTemplate(excel);
    const auto groups = static_cast<int>(page.Selection.Groups.size());
    for (int i = 1; i < groups; ++i) {
        excel.SelectSheet(1);
        excel.CopySheet();
    }
    QStringList names;
    for (int g = 0; g < groups; ++g) {
        // Without a selected sheet the group is skipped, so that its values don't end up on
        // another group's sheet.
        if (!excel.SelectSheet(g + 1))
            continue;
        const TScadaGroupItem* group = page.Selection.Groups[g];
        excel.SetSheetName(SheetName(group->GetCaption(), names));
        excel.SetCellText(3, 4, address);
        excel.SetCellText(4, 4, place);
        excel.SetCellText(5, 4, decision);
        excel.SetCellText(6, 4, QString::number(Year(page.PeriodStart)));
        const TImplScadaGroupItem* permit = PermitGroupOf(*group);
        // The result is ignored on purpose: a permit value that is missing or not valid just
        // leaves its cell empty.
        for (const auto& [column, number] : PermitCells)
            WriteParameterCell(excel, permit, 13, column, number);
    }
}

} // namespace

// Asks where to save, then fills a sheet for each group from Grid, which must hold the monthly
// figures by now. Month cells, quarter cells and the year row all come from one pass over the
// months. It has to run before WriteOdhWorkbook, which derives its own file names from the
// ExcelFileName chosen here.
void TwizReport::WriteWkoWorkbook()
{
    if (Grid.empty())
        return;
    sys::ISaveFileDialog* dialog = sys::SaveFileDialog();
    sys::SaveFileRequest request;
    request.DefaultExtension = QStringLiteral(".xlsx");
    QString description;
    if (GetRegisteredFileType(QStringLiteral(".xlsx"), description))
        AppendWithSeparator(request.Filter, QLatin1Char('|'), description + QStringLiteral(" (*.xlsx)|*.xlsx"));
    QString chosen;
    // Cancelling, or having no dialog, empties ExcelFileName; the ODH workbooks then return
    // without writing as well.
    ExcelFileName = dialog && dialog->Execute(request, chosen) ? chosen : QString();
    if (ExcelFileName.isEmpty())
        return;
    ExcelAutomation excel;
    excel.Start(false);
    excel.NewHiddenWorkbook();
    PrepareSheets(excel, *this, Setting(QStringLiteral("AdresWKO")), Setting(QStringLiteral("PlaatsWKO")),
                  Setting(QStringLiteral("Besluitnummer")));
    for (int g = 0; g < static_cast<int>(Selection.Groups.size()); ++g) {
        if (!excel.SelectSheet(g + 1))
            continue;
        const TWkoCellContext context{&Selection, &Grid, PermitGroupOf(*Selection.Groups[g]), ReportID,
                                      chkSignalProblems->isChecked()};
        const std::vector<std::int32_t> rows = Selection.RowsOf(g);
        // The running totals live in the selection's rows and outlast a run. Without this reset a
        // second run would add its months to the sums of the first.
        for (std::int32_t r : rows) {
            Selection.Rows[r].Total = 0;
            Selection.Rows[r].PreviousTotal = 0;
        }
        for (int q = 0; q < 4; ++q) {
            for (int k = 0; k < 3; ++k)
                for (std::int32_t r : rows) {
                    TLogDataRow& row = Selection.Rows[r];
                    const std::int32_t c = WkoColumnOf(row.ParNumber());
                    if (c < 0)
                        continue;
                    const TWkoCellValue cell = ComputeWkoCell(context, 3 * q + k, r, row.Decimals);
                    // A month without a value leaves its cell empty and adds nothing to the total.
                    if (cell.Status == TWkoCellValue::NoValue)
                        continue;
                    // The total takes the number as ComputeWkoCell gave it, before SetReportNumber
                    // rounds it for the cell.
                    row.Total += cell.Number;
                    SetReportNumber(excel, MonthRow(3 * q + k), c, cell.Number, row.Decimals);
                }
            for (std::int32_t r : rows) {
                TLogDataRow& row = Selection.Rows[r];
                if (row.ParNumber() != 14 && row.ParNumber() != 42)
                    continue;
                // Total runs on through the year, so a quarter is the growth since the previous
                // one: with 250 after March and 400 after June, the second quarter shows 150.
                const double d = row.Total - row.PreviousTotal;
                row.PreviousTotal = row.Total;
                SetReportNumber(excel, 5 * q + 18, WkoColumnOf(row.ParNumber()), d, row.Decimals);
            }
        }
        for (std::int32_t r : rows) {
            const TLogDataRow& row = Selection.Rows[r];
            const std::uint32_t n = row.ParNumber();
            // The other rows gather a total too, but only these parameters have it written in the
            // year row.
            if (n == 0 || n == 14 || n == 28 || n == 42 || n == 240)
                SetReportNumber(excel, 35, WkoColumnOf(n), row.Total, row.Decimals);
        }
    }
    // Selecting the first sheet last leaves it active in the saved workbook.
    excel.SelectSheet(1);
    excel.SaveAs(ExcelFileName);
    excel.Close();
}

namespace {


// Significant digits and decimals by a row's place in its group.
struct OdhFigureForm {
    std::int32_t Significant;
    std::int32_t Decimals;
};

// The tests depend on their order: by the third one places 0 to 3 are gone, so it covers 4 to 9.
// WriteOdhRow lets only places 0 to 11 through, which leaves 10 and 11 for the last line.
OdhFigureForm OdhFormOf(int place)
{
    if (place == 0 || place == 2)
        return {10, 2};
    if (place == 1 || place == 3)
        return {7, 2};
    if (place <= 9)
        return {4, 1};
    return place == 10 ? OdhFigureForm{5, 1} : OdhFigureForm{5, 0};
}

// Writes one sheet row for the group numbered owner; kind is 0 for a month, 1 for a quarter and 2
// for the year. The record is flattened to 41 numbers, OdhBlockVector takes the 12 that belong to
// this workbook, and a row's Place picks its number from those.
void WriteOdhRow(ExcelAutomation& excel, const bkv::OdhPeriodFigures& record, int kind, int sheetRow,
                 const TReportSelection& selection, int owner, int workbook)
{
    const std::array<double, 41> numbers = record.ToNumbers();
    const std::array<double, 12> q = OdhBlockVector(numbers, workbook);
    for (std::int32_t r : selection.RowsOf(owner)) {
        const TLogDataRow& row = selection.Rows[r];
        const int k = row.Place;
        // Places 4 to 9 fill month rows only. Places 0 and 2 fill month and year rows but no
        // quarter rows, while 1, 3, 10 and 11 appear in all three.
        if (k >= 4 && k <= 9 && kind != 0)
            continue;
        if ((k == 0 || k == 2) && kind == 1)
            continue;
        const std::int32_t c = WkoColumnOf(row.ParNumber());
        // This has to come before the lookup in q, which has 12 entries.
        if (c < 0 || k < 0 || k > 11)
            continue;
        const double value = q[static_cast<std::size_t>(k)];
        // A zero counts as no figure here, so its cell stays empty just as for a value that is not
        // a number.
        if (value == 0 || std::isnan(value))
            continue;
        const OdhFigureForm form = OdhFormOf(k);
        SetReportNumber(excel, sheetRow, c, value, form.Decimals, form.Significant);
    }
}

} // namespace

// Fills the same sheets from the ODH processor's figures instead of Grid. FetchData empties the
// month and quarter lists before each ODH run, so the size test also refuses to write while a run
// has not delivered its figures, and it guards the fixed indexes in the loops below.
void TwizReport::WriteOdhWorkbook(int workbook)
{
    if (OdhMonths.size() != 12 || OdhQuarters.size() != 4 || ExcelFileName.isEmpty())
        return;
    const QString name = OdhWorkbookName(ExcelFileName, workbook);
    ExcelAutomation excel;
    excel.Start(false);
    excel.NewHiddenWorkbook();
    PrepareSheets(excel, *this, Setting(QStringLiteral("AdresWKO")), Setting(QStringLiteral("PlaatsWKO")),
                  Setting(QStringLiteral("Besluitnummer")));
    for (int g = 0; g < static_cast<int>(Selection.Groups.size()); ++g) {
        if (!excel.SelectSheet(g + 1))
            continue;
        for (int m = 0; m < 12; ++m)
            WriteOdhRow(excel, OdhMonths[m], 0, MonthRow(m), Selection, g, workbook);
        for (int q = 0; q < 4; ++q)
            WriteOdhRow(excel, OdhQuarters[q], 1, 5 * q + 18, Selection, g, workbook);
        WriteOdhRow(excel, OdhYear, 2, 35, Selection, g, workbook);
    }
    excel.SelectSheet(1);
    excel.SaveAs(name);
    excel.Close();
}
