/*
 * Reads an .xlsx workbook back into plain maps by unzipping its XML members and walking them with
 * tinyxml2. ReadWorkbook asks ReadZipMember for three members in turn: the workbook for the
 * sheet's name, the shared strings, and the sheet itself. The shared strings must be loaded before
 * the cells, since a shared-text cell holds just an index into that list. A missing or unparsable
 * member leaves its part of the result empty, with no error raised.
 */
#include "tests/client/WorkbookReader.h"

#include <QFile>
#include <tinyxml2.h>
#include <unzip.h>

#include <set>
#include <vector>

QByteArray ReadZipMember(const QString& path, const char* member)
{
    unzFile zip = unzOpen(QFile::encodeName(path).constData());
    if (!zip)
        return {};
    QByteArray data;
    // The 1 makes the name match case-sensitive. The loop ends at 0, the end of the member, or at
    // a negative error code, in which case the bytes read so far are still returned.
    if (unzLocateFile(zip, member, 1) == UNZ_OK && unzOpenCurrentFile(zip) == UNZ_OK) {
        char buffer[65536];
        int n;
        while ((n = unzReadCurrentFile(zip, buffer, sizeof buffer)) > 0)
            data.append(buffer, n);
        unzCloseCurrentFile(zip);
    }
    unzClose(zip);
    return data;
}

int WorkbookContents::RowCount() const
{
    std::set<int> rows;
    for (const auto& [ref, cell] : Cells) {
        // Skips the column letters, so "B5" and "AA5" both give 5 and the set counts that row
        // once.
        qsizetype i = 0;
        while (i < ref.size() && ref[i].isLetter())
            ++i;
        rows.insert(ref.mid(i).toInt());
    }
    return static_cast<int>(rows.size());
}

WorkbookContents ReadWorkbook(const QString& path, int sheetNumber)
{
    WorkbookContents contents;
    tinyxml2::XMLDocument book;
    const QByteArray bookXml = ReadZipMember(path, "xl/workbook.xml");
    if (book.Parse(bookXml.constData(), static_cast<std::size_t>(bookXml.size())) == tinyxml2::XML_SUCCESS)
        if (auto* sheet = book.RootElement()->FirstChildElement("sheets")->FirstChildElement("sheet")) {
            // Sheet 1 takes no step and sheet 3 takes two; with fewer sheets the name stays empty.
            for (int i = 1; i < sheetNumber && sheet; ++i)
                sheet = sheet->NextSiblingElement("sheet");
            if (sheet)
                contents.SheetName = QString::fromUtf8(sheet->Attribute("name"));
        }

    // Texts of a workbook written in the normal way live in its shared-strings table.
    std::vector<QString> shared;
    tinyxml2::XMLDocument strings;
    const QByteArray stringsXml = ReadZipMember(path, "xl/sharedStrings.xml");
    if (!stringsXml.isEmpty() &&
        strings.Parse(stringsXml.constData(), static_cast<std::size_t>(stringsXml.size())) == tinyxml2::XML_SUCCESS)
        for (const auto* si = strings.RootElement()->FirstChildElement("si"); si; si = si->NextSiblingElement("si")) {
            const auto* t = si->FirstChildElement("t");
            // An entry without a direct text child still adds an empty string, because cells refer
            // to entries by position.
            shared.push_back(QString::fromUtf8(t && t->GetText() ? t->GetText() : ""));
        }

    tinyxml2::XMLDocument sheet;
    const QByteArray sheetXml =
        ReadZipMember(path, QStringLiteral("xl/worksheets/sheet%1.xml").arg(sheetNumber).toUtf8().constData());
    if (sheet.Parse(sheetXml.constData(), static_cast<std::size_t>(sheetXml.size())) != tinyxml2::XML_SUCCESS)
        return contents;
    const tinyxml2::XMLElement* root = sheet.RootElement();
    // Columns count from 1 in the file and from 0 in the map, so min 3 is stored under key 2.
    if (const auto* cols = root->FirstChildElement("cols"))
        for (const auto* col = cols->FirstChildElement("col"); col; col = col->NextSiblingElement("col"))
            contents.ColumnWidths[col->IntAttribute("min") - 1] = col->DoubleAttribute("width");
    const auto* data = root->FirstChildElement("sheetData");
    for (const auto* row = data ? data->FirstChildElement("row") : nullptr; row; row = row->NextSiblingElement("row"))
        for (const auto* c = row->FirstChildElement("c"); c; c = c->NextSiblingElement("c")) {
            const QString ref = QString::fromUtf8(c->Attribute("r"));
            const char* type = c->Attribute("t");
            if (type && (std::string(type) == "inlineStr" || std::string(type) == "str")) {
                const auto* t = c->FirstChildElement("is") ? c->FirstChildElement("is")->FirstChildElement("t") : nullptr;
                contents.Cells[ref] = {'s', QString::fromUtf8(t && t->GetText() ? t->GetText() : "")};
            } else if (type && std::string(type) == "s" && c->FirstChildElement("v")) {
                // A value that isn't a number becomes -1, which turns into the largest size_t and
                // so fails the bounds check below, giving an empty text.
                const auto index = static_cast<std::size_t>(c->FirstChildElement("v")->IntText(-1));
                contents.Cells[ref] = {'s', index < shared.size() ? shared[index] : QString()};
            } else if (c->FirstChildElement("f")) {
                // Tested before the plain value because a formula cell can also hold its last
                // result in v; the formula's own text is kept.
                contents.Cells[ref] = {'f', QString::fromUtf8(c->FirstChildElement("f")->GetText())};
            } else if (const auto* v = c->FirstChildElement("v")) {
                contents.Cells[ref] = {c->Attribute("s") ? 'd' : 'n', QString::fromUtf8(v->GetText())};
            }
        }
    return contents;
}
