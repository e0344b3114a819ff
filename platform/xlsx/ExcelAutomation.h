#pragma once
#include "platform/xlsx/ExcelWorkbookModel.h"

#include <QString>

#include <cstdint>
#include <memory>

// One spreadsheet session: a workbook filled sheet by sheet and cell by cell, formatted by
// ranges, and saved as an .xlsx file. Rows, columns and sheets count from 1. An existing file
// cannot be read into a session: opening one gives a new workbook instead. When the session ends
// the application stays in front of the user: the saved workbook is opened with the desktop's
// application for it. Operations that lack what they need return false (or 0) and do nothing;
// errors of the spreadsheet model (a sheet that does not exist, a name refused, a file not
// written) raise xlsx::AutomationError.
class ExcelAutomation {
public:
    using ExcelCellRange = xlsx::ExcelCellRange;

    static constexpr std::int32_t xlLeft = -4131;
    static constexpr std::int32_t xlRight = -4152;
    static constexpr std::int32_t xlCenter = -4108;
    static constexpr std::int32_t xlTop = -4160;
    static constexpr std::int32_t xlBottom = -4107;

    ExcelAutomation() = default;
    ~ExcelAutomation();
    ExcelAutomation(const ExcelAutomation&) = delete;
    ExcelAutomation& operator=(const ExcelAutomation&) = delete;

    bool Start(bool visible);
    void OpenWorkbook(const QString& fileName, bool visible);
    void NewWorkbook();
    void NewHiddenWorkbook();
    void LoadWorkbook(bool visible, const QString& fileName);
    bool Save();
    bool SaveAs(const QString& fileName);
    // Placement 0: before the active sheet; 2: at the end; otherwise after sheet `limit` when
    // the workbook has that many, else at the end.
    std::int32_t EnsureSheetCount(std::int32_t count, std::int32_t placement, std::int32_t limit);
    bool SelectSheet(std::int32_t index);
    bool SetSheetName(const QString& name);
    bool CopySheet();
    bool SetCellInt(std::int32_t row, std::int32_t column, std::int32_t value);
    // A number shown with thousands separators and that many decimals; NaN writes nothing.
    bool SetCellNumber(std::int32_t row, std::int32_t column, double value, std::int32_t decimals);
    // Page set-up of the current sheet: landscape or portrait, paper code (9 = A4), scale in %.
    bool SetPageSetup(bool landscape, std::int32_t paperSize, std::int32_t scalePercent);
    // A PNG picture over the current sheet, from the cell's top-left corner.
    bool AddPicture(std::int32_t row, std::int32_t column, const QByteArray& png, double scaleX, double scaleY);
    // An empty text leaves the cell as it was. The text is always text, never a formula.
    bool SetCellText(std::int32_t row, std::int32_t column, const QString& text);
    bool SetHorizontalAlignment(const ExcelCellRange& range, std::int32_t alignment, std::int32_t indent);
    bool SetWrapText(const ExcelCellRange& range, bool wrap);
    // Widths estimated from the texts of the range's rows.
    bool AutoFitColumns(const ExcelCellRange& range);
    bool FreezePanes(std::int32_t sheetIndex, std::int32_t splitRow, std::int32_t splitColumn);
    bool SetVisible(bool visible);
    void Close();

    QString FileName;
    // Set when the saved workbook was to be shown and no program on this machine opened it.
    bool ShowFailed = false;
    std::unique_ptr<xlsx::ExcelApplication> Application;
    xlsx::ExcelApplication* Workbooks = nullptr;
    xlsx::ExcelWorkbook* Workbook = nullptr;
    xlsx::ExcelWorkbook* Sheets = nullptr;
    xlsx::ExcelSheet* Sheet = nullptr;
    xlsx::ExcelSheet* Cells = nullptr;

private:
    void EnsureWorkbooks(bool visible);
    std::int32_t AddSheets(std::int32_t n, std::int32_t placement, std::int32_t limit);
    void WriteCell(std::int32_t row, std::int32_t column, const xlsx::ExcelCell& cell);
    void SaveTo(const QString& path);
    // The user sees the saved workbook once the application is visible.
    void ShowSavedWorkbook();
};
