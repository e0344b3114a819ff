/*
 * Cleans a copy of one cell's text, character by character, so its length stays the same.
 */
#include "reports/iolist/StreamWriter.h"

namespace bkv::output {

QString CellText(const QString& text)
{
    QString cell = text;
    for (QChar& c : cell) {
        if (c == u'\t' || c == u'\r' || c == u'\n')
            c = u' ';
    }
    return cell;
}

} // namespace bkv::output
