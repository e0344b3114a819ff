/*
 * Holds the sheets of a workbook and keeps their order, their names and the active sheet
 * consistent. Every new sheet, blank or copied, passes through Insert, and the caller makes it
 * active. Sheets are held by unique_ptr, so pointers to them stay valid when others are inserted.
 */
#include "platform/xlsx/ExcelWorkbookModel.h"

#include <algorithm>

namespace xlsx {

namespace {

std::unique_ptr<ExcelSheet> NamedSheet(const QString& name)
{
    auto sheet = std::make_unique<ExcelSheet>();
    sheet->Name = name;
    return sheet;
}

} // namespace

ExcelWorkbook::ExcelWorkbook()
{
    active = Insert(0, NamedSheet(NewSheetName()));
}

ExcelSheet* ExcelWorkbook::Item(std::int32_t index) const
{
    if (index < 1 || index > Count())
        throw AutomationError("Subscript out of range: the workbook has no sheet " + std::to_string(index) + ".");
    return sheets[static_cast<std::size_t>(index - 1)].get();
}

// Positions count from 1, which leaves 0 for a null or foreign sheet.
std::int32_t ExcelWorkbook::IndexOf(const ExcelSheet* sheet) const
{
    for (std::size_t i = 0; i < sheets.size(); ++i)
        if (sheets[i].get() == sheet)
            return static_cast<std::int32_t>(i) + 1;
    return 0;
}

ExcelSheet* ExcelWorkbook::Insert(std::int32_t position, std::unique_ptr<ExcelSheet> sheet)
{
    position = std::clamp(position, 0, Count());
    // Taken before the move, which empties the unique_ptr.
    ExcelSheet* added = sheet.get();
    sheets.insert(sheets.begin() + position, std::move(sheet));
    Dirty = true;
    return added;
}

QString ExcelWorkbook::NewSheetName()
{
    QString name;
    do
        name = QStringLiteral("Sheet%1").arg(nextNumber++);
    while (NameTaken(name, nullptr));
    return name;
}

bool ExcelWorkbook::NameTaken(const QString& name, const ExcelSheet* except) const
{
    return std::any_of(sheets.begin(), sheets.end(), [&](const auto& s) {
        return s.get() != except && s->Name.compare(name, Qt::CaseInsensitive) == 0;
    });
}

ExcelSheet* ExcelWorkbook::AddBefore(const ExcelSheet* anchor)
{
    const std::int32_t at = IndexOf(anchor ? anchor : active);
    // Insert counts from 0: before sheet 3 means position 2. An unknown anchor gives the front.
    active = Insert(at > 0 ? at - 1 : 0, NamedSheet(NewSheetName()));
    return active;
}

ExcelSheet* ExcelWorkbook::AddAfter(const ExcelSheet* anchor)
{
    const std::int32_t at = IndexOf(anchor);
    // The anchor's number from 1 is already the position behind it; without a known anchor the
    // sheet goes last.
    active = Insert(at > 0 ? at : Count(), NamedSheet(NewSheetName()));
    return active;
}

ExcelSheet* ExcelWorkbook::Copy(const ExcelSheet& sheet, const ExcelSheet* before)
{
    auto copy = std::make_unique<ExcelSheet>(sheet);
    QString name;
    for (int n = 2;; ++n) {
        const QString suffix = QStringLiteral(" (%1)").arg(n);
        // The original name is cut to keep the result within 31 characters: " (2)" takes 4 and
        // leaves 27.
        name = sheet.Name.left(31 - suffix.size()) + suffix;
        if (!NameTaken(name, nullptr))
            break;
    }
    copy->Name = name;
    const std::int32_t at = IndexOf(before);
    active = Insert(at > 0 ? at - 1 : 0, std::move(copy));
    return active;
}

void ExcelWorkbook::Rename(ExcelSheet* sheet, const QString& name)
{
    static const QString forbidden = QStringLiteral(":\\/?*[]");
    // All checks come before the change, so a refused name leaves the sheet as it was. An
    // apostrophe is refused at either end only.
    const bool badChar = std::any_of(name.begin(), name.end(), [](QChar c) { return forbidden.contains(c); });
    if (name.isEmpty() || name.size() > 31 || badChar || name.startsWith(QLatin1Char('\'')) ||
        name.endsWith(QLatin1Char('\'')))
        throw AutomationError("The sheet name \"" + name.toStdString() + "\" is not allowed.");
    // The sheet itself is left out, so a name may change in letter case alone.
    if (NameTaken(name, sheet))
        throw AutomationError("The sheet name \"" + name.toStdString() + "\" is already taken.");
    sheet->Name = name;
    Dirty = true;
}

} // namespace xlsx
