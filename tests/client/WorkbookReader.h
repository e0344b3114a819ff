#pragma once
#include <QByteArray>
#include <QString>

#include <map>
#include <utility>

// The cells of the first sheet of an .xlsx file, read back from its XML: "B5" -> (kind, text),
// kind "s" for a text (inline or shared) and "n" for a number (its text as stored), "d" for a
// number with a format (a date). Empty when the file cannot be read.
struct WorkbookContents {
    QString SheetName;
    std::map<QString, std::pair<char, QString>> Cells;
    std::map<int, double> ColumnWidths; // by 0-based column

    bool Has(const QString& cell) const { return Cells.count(cell) != 0; }
    QString Text(const QString& cell) const
    {
        const auto it = Cells.find(cell);
        return it == Cells.end() ? QString() : it->second.second;
    }
    char Kind(const QString& cell) const
    {
        const auto it = Cells.find(cell);
        return it == Cells.end() ? 0 : it->second.first;
    }
    int RowCount() const;
};

// The workbook's sheet of that number, from 1, as its file names it.
WorkbookContents ReadWorkbook(const QString& path, int sheetNumber = 1);
// One member of the zip file; empty when absent.
QByteArray ReadZipMember(const QString& path, const char* member);
