/*
 * Drives an in-memory workbook model and hands it to the writer when it is saved. Application owns
 * everything; Workbooks, Workbook, Sheets, Sheet and Cells are plain pointers into it, valid until
 * Close resets it. Loading sets Workbook and Sheets, SelectSheet then sets Sheet and Cells, and
 * the cell, format and page calls return false until that has happened. A saved file is opened on
 * the desktop at once when the application is visible, otherwise when it becomes visible or the
 * session closes.
 */
#include "platform/xlsx/ExcelAutomation.h"

#include "platform/sys/DocumentOpener.h"
#include "platform/xlsx/ExcelWorkbookWriter.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>

using xlsx::AutomationError;
using xlsx::ExcelCell;

ExcelAutomation::~ExcelAutomation()
{
    // A destructor is noexcept by default, so an exception leaving Close would end the program.
    try {
        Close();
    } catch (...) {
        // Ending a session never fails.
    }
}

bool ExcelAutomation::Start(bool visible)
{
    if (!Application) {
        Application = std::make_unique<xlsx::ExcelApplication>();
        // The flag counts only when the application is created; on a running one SetVisible
        // changes it.
        Application->Visible = visible;
    }
    return Application != nullptr;
}

void ExcelAutomation::EnsureWorkbooks(bool visible)
{
    if (Workbooks)
        return;
    if (!Start(visible))
        return;
    Workbooks = Application.get();
}

void ExcelAutomation::LoadWorkbook(bool visible, const QString& fileName)
{
    // A new name drops the pointers so that the steps below run again; under the same name a
    // workbook already loaded is kept. The application and its collection survive the change.
    if (fileName != FileName) {
        Workbook = nullptr;
        Workbooks = nullptr;
        FileName = fileName;
    }
    if (Workbook)
        return;
    EnsureWorkbooks(visible);
    if (!Workbooks)
        return;
    // An existing file cannot be read: as when the program fails to open it, the first workbook
    // of the collection serves, a new one when there is none.
    const bool exists = !FileName.isEmpty() && QFileInfo(FileName).exists();
    if (Workbooks->Workbooks.empty()) {
        Workbooks->Workbooks.push_back(std::make_unique<xlsx::ExcelWorkbook>());
        // A new workbook for a file that does not exist yet becomes that file; one standing in
        // for an existing file must be saved under a name, so it cannot replace that file.
        if (!FileName.isEmpty() && !exists)
            Workbooks->Workbooks.back()->Path = QFileInfo(FileName).absoluteFilePath();
    }
    // Workbook and Sheets are the same object under two names. Sheet and Cells are not touched
    // here, so a fresh session needs SelectSheet before it can take cells.
    Workbook = Workbooks->Workbooks.front().get();
    Sheets = Workbook;
}

void ExcelAutomation::OpenWorkbook(const QString& fileName, bool visible)
{
    // In a new session FileName is empty, so an empty name returns here with no workbook made.
    // NewWorkbook and NewHiddenWorkbook therefore call LoadWorkbook directly, which does make one.
    if (fileName == FileName)
        return;
    LoadWorkbook(visible, fileName);
}

void ExcelAutomation::NewWorkbook()
{
    LoadWorkbook(true, QString());
}

void ExcelAutomation::NewHiddenWorkbook()
{
    LoadWorkbook(false, QString());
}

void ExcelAutomation::SaveTo(const QString& path)
{
    // Throws when the file cannot be written, which leaves Path and Dirty as they were. Both must
    // be set before ShowSavedWorkbook, which does nothing for a workbook without a path or with
    // unsaved changes.
    WriteExcelWorkbook(*Workbook, path);
    Workbook->Path = QFileInfo(path).absoluteFilePath();
    Workbook->Dirty = false;
    if (Application && Application->Visible)
        ShowSavedWorkbook();
}

bool ExcelAutomation::Save()
{
    if (!Workbook)
        return false;
    if (Workbook->Path.isEmpty())
        throw AutomationError("The workbook has no file of its own yet; save it under a name.");
    SaveTo(Workbook->Path);
    return true;
}

bool ExcelAutomation::SaveAs(const QString& fileName)
{
    if (!Workbook)
        return false;
    SaveTo(fileName);
    return true;
}

std::int32_t ExcelAutomation::AddSheets(std::int32_t n, std::int32_t placement, std::int32_t limit)
{
    if (n <= 0)
        return 0;
    if (placement == 0) {
        // Each new sheet becomes the active one, so the next goes in front of it: with Sheet1
        // alone and n = 2 the order becomes Sheet3, Sheet2, Sheet1.
        for (std::int32_t i = 0; i < n; ++i)
            Sheets->AddBefore(nullptr);
        return n;
    }
    const std::int32_t c = Sheets->Count();
    std::int32_t added = 0;
    std::int32_t anchor = c;
    if (c == 0) {
        Sheets->AddBefore(nullptr);
        added = 1;
        anchor = 1;
    } else if (placement != 2 && limit > 0 && c >= limit) {
        anchor = limit;
    }
    // The anchor moves on with each sheet, so the new ones stand in the order they were made. With
    // 3 sheets, limit 1, placement 1 and n = 2, the first goes after sheet 1 and the second after
    // sheet 2, the one just added; the old sheets 2 and 3 become 4 and 5.
    for (std::int32_t i = 0; added < n; ++i, ++added)
        Sheets->AddAfter(Sheets->Item(anchor + i));
    return n;
}

// Only ever adds: a workbook that has more sheets than asked keeps them, and the actual count is
// returned.
std::int32_t ExcelAutomation::EnsureSheetCount(std::int32_t count, std::int32_t placement, std::int32_t limit)
{
    if (!Sheets)
        return 0;
    std::int32_t c = Sheets->Count();
    if (c < count)
        c += AddSheets(count - c, placement, limit);
    return c;
}

bool ExcelAutomation::SelectSheet(std::int32_t index)
{
    if (!Sheets)
        return false;
    // Missing sheets are added in front of the active one, which shifts later sheets to higher
    // positions; Item is therefore asked only once the count is reached. An index below 1 adds
    // nothing and makes Item throw.
    for (std::int32_t c = Sheets->Count(); c < index; ++c)
        Sheets->AddBefore(nullptr);
    Sheet = Sheets->Item(index);
    Cells = Sheet;
    return true;
}

bool ExcelAutomation::SetSheetName(const QString& name)
{
    if (!Sheet)
        return false;
    // IndexOf gives 0 for a sheet the workbook does not hold. The session's workbook is tried
    // first, then the whole collection, since the rename must run on the owner, which checks the
    // name against its other sheets.
    xlsx::ExcelWorkbook* owner = Sheets && Sheets->IndexOf(Sheet) > 0 ? Sheets : nullptr;
    if (!owner && Workbooks)
        for (const auto& book : Workbooks->Workbooks)
            if (book->IndexOf(Sheet) > 0)
                owner = book.get();
    if (!owner)
        return false;
    owner->Rename(Sheet, name);
    return true;
}

bool ExcelAutomation::CopySheet()
{
    if (!Sheet || !Sheets || Sheets->IndexOf(Sheet) == 0)
        return false;
    // The copy goes in front of its original and becomes the active sheet, but Sheet and Cells
    // still point to the original, so later writes go there.
    Sheets->Copy(*Sheet, Sheet);
    return true;
}

void ExcelAutomation::WriteCell(std::int32_t row, std::int32_t column, const ExcelCell& cell)
{
    // The map would take any key, so the bounds are checked before it is touched; the writer later
    // turns these numbers into unsigned ones counted from 0.
    if (row < 1 || row > ExcelCellRange::MaxRow || column < 1 || column > ExcelCellRange::MaxColumn)
        throw AutomationError("There is no cell at row " + std::to_string(row) + ", column " + std::to_string(column) +
                              ".");
    Cells->Cells[{row, column}] = cell;
    if (Workbook)
        Workbook->Dirty = true;
}

bool ExcelAutomation::SetCellInt(std::int32_t row, std::int32_t column, std::int32_t value)
{
    if (!Cells)
        return false;
    // IsReal stays false in this cell, so the writer gives it the general number format rather
    // than thousands separators.
    WriteCell(row, column, ExcelCell{false, value, {}});
    return true;
}

bool ExcelAutomation::SetCellNumber(std::int32_t row, std::int32_t column, double value, std::int32_t decimals)
{
    if (!Cells || std::isnan(value))
        return false;
    ExcelCell cell;
    cell.IsReal = true;
    cell.Real = value;
    cell.Decimals = decimals;
    WriteCell(row, column, cell);
    return true;
}

bool ExcelAutomation::SetPageSetup(bool landscape, std::int32_t paperSize, std::int32_t scalePercent)
{
    if (!Sheet)
        return false;
    Sheet->Landscape = landscape;
    Sheet->PaperSize = paperSize;
    Sheet->PrintScale = scalePercent;
    Workbook->Dirty = true;
    return true;
}

bool ExcelAutomation::AddPicture(std::int32_t row, std::int32_t column, const QByteArray& png, double scaleX,
                                 double scaleY)
{
    if (!Sheet || png.isEmpty())
        return false;
    Sheet->Pictures.push_back({row, column, png, scaleX, scaleY});
    Workbook->Dirty = true;
    return true;
}

bool ExcelAutomation::SetCellText(std::int32_t row, std::int32_t column, const QString& text)
{
    if (!Cells || text.isEmpty())
        return false;
    WriteCell(row, column, ExcelCell{true, 0, text});
    return true;
}

// Alignment and indent are judged apart, and the call is refused only when neither is usable.
// xlLeft with indent 20 sets the alignment alone, an unknown code with indent 3 the indent alone,
// and xlCenter never takes an indent.
bool ExcelAutomation::SetHorizontalAlignment(const ExcelCellRange& range, std::int32_t alignment, std::int32_t indent)
{
    const bool indentable =
        alignment == xlLeft || alignment == xlRight || alignment == xlTop || alignment == xlBottom;
    const bool known = indentable || alignment == xlCenter;
    const bool indentInRange = indent >= 0 && indent <= 15;
    if (!known && !indentInRange)
        return false;
    if (!Cells || !range.IsValid())
        return false;
    xlsx::ExcelRangeFormat format;
    format.Range = range;
    format.HasAlignment = known;
    format.Alignment = alignment;
    format.HasIndent = indentInRange && alignment != xlCenter;
    format.Indent = indent;
    Cells->Formats.push_back(format);
    return true;
}

bool ExcelAutomation::SetWrapText(const ExcelCellRange& range, bool wrap)
{
    if (!Cells || !range.IsValid())
        return false;
    // Wrapping is kept by column: a valid range over columns 2 to 4 sets it for these columns
    // whole, whatever its rows.
    for (std::int32_t c = range.FirstColumn; c <= range.LastColumn; ++c)
        Cells->WrapColumns[c] = wrap;
    return true;
}

bool ExcelAutomation::AutoFitColumns(const ExcelCellRange& range)
{
    if (!Cells || !range.IsValid())
        return false;
    std::map<std::int32_t, qsizetype> longest;
    // Cells are ordered by row, then column, so these two bounds enclose exactly the rows of the
    // range; columns outside it are skipped in the loop.
    const auto first = Cells->Cells.lower_bound({range.FirstRow, 0});
    const auto last = Cells->Cells.upper_bound({range.LastRow, ExcelCellRange::MaxColumn});
    for (auto it = first; it != last; ++it) {
        const std::int32_t column = it->first.second;
        if (column < range.FirstColumn || column > range.LastColumn)
            continue;
        // The widest line of a text that wraps; the digits of a number.
        qsizetype length = 0;
        if (it->second.IsText)
            for (const QString& line : it->second.Text.split(QLatin1Char('\n')))
                length = std::max(length, line.size());
        else
            length = QString::number(it->second.Number).size();
        longest[column] = std::max(longest[column], length);
    }
    // A longest line of 10 characters gives 10 * 1.1 + 1 = 12, and the width stops at 255. Columns
    // without a cell in these rows keep the width they had.
    for (const auto& [column, length] : longest)
        Cells->ColumnWidths[column] = std::min<double>(255, static_cast<double>(length) * 1.1 + 1);
    return true;
}

bool ExcelAutomation::FreezePanes(std::int32_t sheetIndex, std::int32_t splitRow, std::int32_t splitColumn)
{
    if (!Sheets)
        return false;
    // Checked here so that a missing sheet gives false, where Item would throw.
    if (sheetIndex <= 0 || Sheets->Count() < sheetIndex)
        return false;
    xlsx::ExcelSheet* s = Sheets->Item(sheetIndex);
    Sheets->Activate(s);
    // Two splits of zero or less release the panes again.
    s->Frozen = splitRow > 0 || splitColumn > 0;
    s->SplitRow = splitRow;
    s->SplitColumn = splitColumn;
    Sheets->Dirty = true;
    return true;
}

void ExcelAutomation::ShowSavedWorkbook()
{
    if (!Workbook || Workbook->Path.isEmpty() || Workbook->Dirty)
        return;
    sys::IDocumentOpener* opener = sys::DocumentOpener();
    ShowFailed = !opener || !opener->Open(Workbook->Path);
}

bool ExcelAutomation::SetVisible(bool visible)
{
    if (!Application)
        return false;
    const bool wasVisible = Application->Visible;
    Application->Visible = visible;
    // Only the change from hidden to visible opens the file; setting true twice does not open it
    // again.
    if (visible && !wasVisible)
        ShowSavedWorkbook();
    return true;
}

void ExcelAutomation::Close()
{
    // A visible session has already shown its workbook at each save, so only a hidden one has it
    // to show now.
    const bool show = Application && !Application->Visible;
    xlsx::ExcelWorkbook* shown = Workbook;
    Cells = nullptr;
    Sheet = nullptr;
    Sheets = nullptr;
    if (show) {
        Application->Visible = true;
        Workbook = shown;
        // Needs Workbook and the application still in place, so both are let go afterwards. A
        // workbook never saved, or changed since, is not shown, and its changes go with the
        // application.
        ShowSavedWorkbook();
    }
    Workbook = nullptr;
    Workbooks = nullptr;
    Application.reset();
    // Lets OpenWorkbook take the same name again; it returns early for a name equal to this one.
    FileName.clear();
}
