/*
 * Writes the workbook model to an .xlsx file through libxlsxwriter. WriteExcelWorkbook builds the
 * file under a temporary name beside the target and renames it when it is complete, so a failed
 * write does not touch an existing target. WriteSheet sends each sheet in turn, columns first,
 * then cells, page set-up, pictures and panes. LookOf works out how a cell appears and Formats
 * turns each distinct look into one shared library format. Errors travel as AutomationError, and
 * the temporary file is removed on the way out.
 */
#include "platform/xlsx/ExcelWorkbookWriter.h"

#include "platform/xlsx/ExcelWorkbookModel.h"

#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <xlsxwriter.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <tuple>

namespace xlsx {

namespace {

constexpr std::int32_t AlignLeft = -4131;
constexpr std::int32_t AlignRight = -4152;
constexpr std::int32_t AlignCenter = -4108;
constexpr std::int32_t AlignTop = -4160;
constexpr std::int32_t AlignBottom = -4107;

// What a cell shows besides its value.
struct CellLook {
    std::int32_t Alignment = 0; // 0: general
    std::int32_t Indent = 0;
    bool Wrap = false;
    std::int32_t Decimals = -1; // -1: the general number format

    // Every field that affects the format must be part of this key, or two different looks would
    // share one format.
    auto Key() const { return std::make_tuple(Alignment, Indent, Wrap, Decimals); }
    bool IsPlain() const { return Alignment == 0 && Indent == 0 && !Wrap && Decimals < 0; }
};

CellLook LookOf(const ExcelSheet& sheet, std::int32_t row, std::int32_t column)
{
    CellLook look;
    // Formats are applied in the order they were given, with alignment and indent each overwritten
    // on its own: a later format that carries only an indent keeps the alignment of an earlier
    // one.
    for (const ExcelRangeFormat& f : sheet.Formats) {
        if (!f.Range.Contains(row, column))
            continue;
        if (f.HasAlignment)
            look.Alignment = f.Alignment;
        if (f.HasIndent)
            look.Indent = f.Indent;
    }
    const auto wrap = sheet.WrapColumns.find(column);
    look.Wrap = wrap != sheet.WrapColumns.end() && wrap->second;
    return look;
}

// The library's formats, one per look, made as they are first needed.
class Formats {
public:
    explicit Formats(lxw_workbook* book) : book(book) {}

    lxw_format* For(const CellLook& look)
    {
        // A null format means the library's default, so plain cells add no format to the file.
        if (look.IsPlain())
            return nullptr;
        // One lookup serves both cases: a known look returns its format, a new one gets an empty
        // slot that is filled below. The formats belong to the library's workbook and are freed
        // when it closes, so this class frees nothing.
        auto [it, added] = made.try_emplace(look.Key(), nullptr);
        if (!added)
            return it->second;
        lxw_format* f = workbook_add_format(book);
        switch (look.Alignment) {
        case AlignLeft: format_set_align(f, LXW_ALIGN_LEFT); break;
        case AlignRight: format_set_align(f, LXW_ALIGN_RIGHT); break;
        case AlignCenter: format_set_align(f, LXW_ALIGN_CENTER); break;
        // Top and bottom are vertical alignments in the library, though they arrive through the
        // same field as left and right.
        case AlignTop: format_set_align(f, LXW_ALIGN_VERTICAL_TOP); break;
        case AlignBottom: format_set_align(f, LXW_ALIGN_VERTICAL_BOTTOM); break;
        default: break;
        }
        if (look.Indent > 0)
            format_set_indent(f, static_cast<std::uint8_t>(look.Indent));
        if (look.Wrap)
            format_set_text_wrap(f);
        if (look.Decimals >= 0) {
            // Two decimals give the mask "#,##0.00", which shows 1234.5 as 1,234.50 in an English
            // locale; none gives "#,##0".
            const std::string mask = look.Decimals > 0 ? "#,##0." + std::string(static_cast<std::size_t>(look.Decimals), '0')
                                                       : std::string("#,##0");
            format_set_num_format(f, mask.c_str());
        }
        it->second = f;
        return f;
    }

private:
    lxw_workbook* book;
    std::map<std::tuple<std::int32_t, std::int32_t, bool, std::int32_t>, lxw_format*> made;
};

// Turns the library's error codes into exceptions, so that WriteExcelWorkbook can clean up in one
// place.
void Check(lxw_error result, const char* what)
{
    if (result != LXW_NO_ERROR)
        throw AutomationError(std::string(what) + ": " + lxw_strerror(result));
}

void WriteSheet(lxw_workbook* book, const ExcelSheet& sheet, Formats& formats, bool active)
{
    const QByteArray name = sheet.Name.toUtf8();
    lxw_worksheet* ws = workbook_add_worksheet(book, name.constData());
    if (!ws)
        throw AutomationError("The sheet \"" + sheet.Name.toStdString() + "\" could not be written.");
    // The library sets a column's width and format in one call, so the columns of both maps are
    // joined and each is set once. A column that only wraps gets the default width.
    std::set<std::int32_t> columns;
    for (const auto& [column, width] : sheet.ColumnWidths)
        columns.insert(column);
    for (const auto& [column, wrap] : sheet.WrapColumns)
        columns.insert(column);
    for (std::int32_t column : columns) {
        const auto width = sheet.ColumnWidths.find(column);
        const auto wrap = sheet.WrapColumns.find(column);
        CellLook look;
        look.Wrap = wrap != sheet.WrapColumns.end() && wrap->second;
        const auto c = static_cast<lxw_col_t>(column - 1);
        Check(worksheet_set_column(ws, c, c, width != sheet.ColumnWidths.end() ? width->second : LXW_DEF_COL_WIDTH,
                                   formats.For(look)),
              "Column");
    }
    for (const auto& [at, cell] : sheet.Cells) {
        const auto row = static_cast<lxw_row_t>(at.first - 1);
        const auto column = static_cast<lxw_col_t>(at.second - 1);
        // A cell's own format replaces that of its column, so LookOf includes the column's wrap
        // again.
        CellLook look = LookOf(sheet, at.first, at.second);
        if (cell.IsReal)
            look.Decimals = std::clamp(cell.Decimals, 0, 15);
        lxw_format* format = formats.For(look);
        // IsReal is tested first; a cell with neither flag is a whole number taken from Number.
        if (cell.IsReal) {
            Check(worksheet_write_number(ws, row, column, cell.Real, format), "Cell");
        } else if (cell.IsText) {
            const QByteArray text = cell.Text.toUtf8();
            Check(worksheet_write_string(ws, row, column, text.constData(), format), "Cell");
        } else {
            Check(worksheet_write_number(ws, row, column, cell.Number, format), "Cell");
        }
    }
    if (sheet.Landscape)
        worksheet_set_landscape(ws);
    if (sheet.PaperSize > 0)
        worksheet_set_paper(ws, static_cast<std::uint8_t>(sheet.PaperSize));
    if (sheet.PrintScale != 100)
        worksheet_set_print_scale(ws, static_cast<std::uint16_t>(std::clamp(sheet.PrintScale, 10, 400)));
    for (const ExcelPicture& picture : sheet.Pictures) {
        // Zeroed options leave the offsets at 0, which puts the picture at the cell's corner; only
        // the scales are filled in.
        lxw_image_options options{};
        options.x_scale = picture.ScaleX;
        options.y_scale = picture.ScaleY;
        Check(worksheet_insert_image_buffer_opt(ws, static_cast<lxw_row_t>(picture.Row - 1),
                                                static_cast<lxw_col_t>(picture.Column - 1),
                                                reinterpret_cast<const unsigned char*>(picture.Png.constData()),
                                                static_cast<std::size_t>(picture.Png.size()), &options),
              "Picture");
    }
    // The splits are numbers of rows and columns, so nothing is subtracted: row 1 and column 0
    // keep the first row in place. A negative split counts as 0.
    if (sheet.Frozen)
        worksheet_freeze_panes(ws, static_cast<lxw_row_t>(std::max(sheet.SplitRow, 0)),
                               static_cast<lxw_col_t>(std::max(sheet.SplitColumn, 0)));
    if (active)
        worksheet_activate(ws);
}

} // namespace

void WriteExcelWorkbook(const ExcelWorkbook& book, const QString& path)
{
    const QString target = QFileInfo(path).absoluteFilePath();
    const QString folder = QFileInfo(target).absolutePath();
    if (!QFileInfo(folder).isDir())
        throw AutomationError("The folder " + folder.toStdString() + " does not exist.");
    // Staying in the target's folder keeps the final rename within one directory, and the random
    // part keeps two saves from sharing a temporary file.
    const QString temporary =
        target + QStringLiteral(".") + QUuid::createUuid().toString(QUuid::Id128).left(12) + QStringLiteral(".part");
    // The options hold only a pointer, so the encoded path needs a variable of its own; a
    // temporary would be gone before the library reads it.
    const QByteArray tmpdir = QFile::encodeName(folder);
    lxw_workbook_options options{};
    options.constant_memory = LXW_FALSE;
    options.tmpdir = const_cast<char*>(tmpdir.constData());
    lxw_workbook* written = workbook_new_opt(QFile::encodeName(temporary).constData(), &options);
    if (!written)
        throw AutomationError("The workbook " + target.toStdString() + " could not be created.");
    try {
        Formats formats(written);
        for (std::int32_t i = 1; i <= book.Count(); ++i)
            WriteSheet(written, *book.Item(i), formats, book.Item(i) == book.Active());
    } catch (...) {
        // Closing is also what frees the library's workbook, so it is needed here though the
        // result is thrown away. The file is removed after it, since closing may still write one.
        workbook_close(written);
        QFile::remove(temporary);
        throw;
    }
    // The library puts the file together at this point, so a full disk, for example, shows up here
    // and not while cells are added. The workbook is freed even when this fails and must not be
    // used again.
    const lxw_error closed = workbook_close(written);
    if (closed != LXW_NO_ERROR) {
        QFile::remove(temporary);
        // Always throws here, as the code is known to be an error.
        Check(closed, "The workbook could not be written");
    }
    if (std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(target).constData()) != 0) {
        // Read before the file is removed, since that call may change errno.
        const std::string reason = std::strerror(errno);
        QFile::remove(temporary);
        throw AutomationError("The workbook " + target.toStdString() + " could not be saved: " + reason);
    }
}

} // namespace xlsx
