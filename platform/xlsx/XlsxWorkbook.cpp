#include "platform/xlsx/XlsxWorkbook.h"

#include "platform/rtl/LinearDays.h"

#include <QDir>
#include <QFileInfo>
#include <QUuid>

#include <xlsxwriter.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>

namespace xlsx {

struct Workbook::State {
    lxw_workbook* book = nullptr;
    lxw_worksheet* sheet = nullptr;
    lxw_format* dateFormat = nullptr;
    QString target;
    QString temporary;
    QByteArray folder; // kept alive: the library holds the pointer
    std::map<std::uint16_t, double> widths;
};

Workbook::Workbook() = default;

Workbook::~Workbook()
{
    Discard();
}

bool Workbook::Fail(const QString& reason)
{
    if (error.isEmpty())
        error = reason;
    return false;
}

bool Workbook::Check(int result)
{
    if (result == LXW_NO_ERROR)
        return true;
    return Fail(QString::fromUtf8(lxw_strerror(static_cast<lxw_error>(result))));
}

bool Workbook::Open(const QString& path, const QString& sheetName)
{
    Discard();
    error.clear();
    state = std::make_unique<State>();
    state->target = QFileInfo(path).absoluteFilePath();
    const QString folder = QFileInfo(state->target).absolutePath();
    if (!QFileInfo(folder).isDir())
        return Fail(QStringLiteral("The folder %1 does not exist.").arg(QDir::toNativeSeparators(folder)));
    state->temporary = state->target + QStringLiteral(".") +
                       QUuid::createUuid().toString(QUuid::Id128).left(12) + QStringLiteral(".part");
    state->folder = QFile::encodeName(folder);
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    options.tmpdir = state->folder.data();
    state->book = workbook_new_opt(QFile::encodeName(state->temporary).constData(), &options);
    if (!state->book)
        return Fail(QStringLiteral("The workbook could not be created."));
    const QByteArray name = sheetName.toUtf8();
    state->sheet = workbook_add_worksheet(state->book, name.constData());
    if (!state->sheet)
        return Fail(QStringLiteral("The sheet could not be created."));
    state->dateFormat = workbook_add_format(state->book);
    format_set_num_format(state->dateFormat, "yyyy-mm-dd hh:mm:ss");
    return true;
}

bool Workbook::WriteString(std::uint32_t row, std::uint16_t column, const QString& text)
{
    if (!state || !state->sheet || !error.isEmpty())
        return Fail(QStringLiteral("The workbook is not open."));
    if (text.isEmpty())
        return true;
    const QByteArray bytes = text.toUtf8();
    return Check(worksheet_write_string(state->sheet, row, column, bytes.constData(), nullptr));
}

bool Workbook::WriteNumber(std::uint32_t row, std::uint16_t column, double value)
{
    if (!state || !state->sheet || !error.isEmpty())
        return Fail(QStringLiteral("The workbook is not open."));
    return Check(worksheet_write_number(state->sheet, row, column, value, nullptr));
}

bool Workbook::WriteDateTime(std::uint32_t row, std::uint16_t column, double dateTime)
{
    if (!state || !state->sheet || !error.isEmpty())
        return Fail(QStringLiteral("The workbook is not open."));
    // A computed date-time is a hair off its moment; a reader that truncates to the second or
    // groups by day would take 00:00 for 23:59:59.999 of the day before.
    return Check(worksheet_write_number(state->sheet, row, column, rtl::RoundToMillisecond(dateTime), state->dateFormat));
}

void Workbook::SetColumnWidth(std::uint16_t column, double width)
{
    if (state)
        state->widths[column] = width;
}

bool Workbook::Commit()
{
    if (!state || !state->book || !error.isEmpty()) {
        Discard();
        return Fail(QStringLiteral("The workbook is not open."));
    }
    for (const auto& [column, width] : state->widths)
        worksheet_set_column(state->sheet, column, column, width, nullptr);
    const lxw_error closed = workbook_close(state->book);
    state->book = nullptr;
    if (closed != LXW_NO_ERROR) {
        Check(closed);
        Discard();
        return false;
    }
    if (std::rename(QFile::encodeName(state->temporary).constData(), QFile::encodeName(state->target).constData()) !=
        0) {
        Fail(QString::fromLocal8Bit(std::strerror(errno)));
        Discard();
        return false;
    }
    state.reset();
    return true;
}

void Workbook::Discard()
{
    if (!state)
        return;
    if (state->book) {
        // Closing is the library's only way to free the workbook; what it writes is removed below.
        workbook_close(state->book);
        state->book = nullptr;
    }
    QFile::remove(state->temporary);
    state.reset();
}

} // namespace xlsx
