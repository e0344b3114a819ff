/*
 * Turns the platform's edit masks into QLineEdit input masks and strips blanks and literals when
 * the text is read. SetEditMask keeps the mask as given, and SplitMask takes it apart again
 * wherever a field is needed, so translation and reading agree on the blank. The read-only state
 * is brought in line with EditCanModify before each event is handled.
 */
#include "platform/ui/MaskEdit.h"

#include "platform/rtl/FormatSettings.h"

#include <QEvent>

namespace ui {
namespace {

constexpr QChar DefaultBlank = '_';

bool IsQtMaskCharacter(QChar c)
{
    return QStringLiteral("AaNnXx90DdHhBb#><!{}[]\\;").contains(c);
}

void AddLiteral(QString& out, QChar c)
{
    if (IsQtMaskCharacter(c))
        out += '\\';
    out += c;
}

struct MaskParts {
    QString mask;
    bool saveLiterals = true;
    QChar blank = DefaultBlank;
};

// The mask and its two optional fields; a "\;" belongs to the mask.
MaskParts SplitMask(const QString& editMask)
{
    QStringList fields;
    QString current;
    for (qsizetype i = 0; i < editMask.size(); ++i) {
        const QChar c = editMask[i];
        // Both characters stay, so TranslateEditMask still sees the escape. A lone backslash at
        // the end is kept here and dropped there.
        if (c == '\\' && i + 1 < editMask.size()) {
            current += c;
            current += editMask[++i];
        } else if (c == ';') {
            fields << current;
            current.clear();
        } else {
            current += c;
        }
    }
    // The last field has no ';' after it. Adding it here also makes fields[0] exist for an empty
    // mask.
    fields << current;
    MaskParts parts;
    parts.mask = fields[0];
    if (fields.size() >= 3) {
        parts.saveLiterals = fields[1] != "0";
        if (!fields.last().isEmpty())
            parts.blank = fields.last()[0];
    } else if (fields.size() == 2) {
        parts.saveLiterals = fields[1] != "0";
    }
    return parts;
}

} // namespace

// With ':' as the time separator, "!90:00;1;_" gives "09:99;_": the '!' goes, the digits swap and
// ':' needs no escape.
QString TranslateEditMask(const QString& editMask, QChar timeSeparator, QChar dateSeparator)
{
    const MaskParts parts = SplitMask(editMask);
    if (parts.mask.isEmpty())
        return {};
    QString out;
    const QString& m = parts.mask;
    for (qsizetype i = 0; i < m.size(); ++i) {
        const QChar c = m[i];
        switch (c.unicode()) {
        case '0': out += '9'; break;
        case '9': out += '0'; break;
        case 'L': out += 'A'; break;
        case 'l': out += 'a'; break;
        case 'A': out += 'N'; break;
        case 'a': out += 'n'; break;
        case 'C': out += 'X'; break;
        case 'c': out += 'x'; break;
        // Optional digit or sign in both mask languages.
        case '#': out += '#'; break;
        case '!': break;
        case ':': AddLiteral(out, timeSeparator); break;
        case '/': AddLiteral(out, dateSeparator); break;
        case '<':
            if (i + 1 < m.size() && m[i + 1] == '>') {
                out += '!';
                // Skips the '>' of the pair, which would otherwise switch upper case on.
                ++i;
            } else {
                out += '<';
            }
            break;
        case '>': out += '>'; break;
        case '\\':
            if (i + 1 < m.size())
                AddLiteral(out, m[++i]);
            break;
        default: AddLiteral(out, c); break;
        }
    }
    return out + ';' + parts.blank;
}

TCustomMaskEdit::TCustomMaskEdit(QWidget* parent) : QLineEdit(parent) {}

void TCustomMaskEdit::SetEditMask(const QString& mask)
{
    editMask = mask;
    const rtl::FormatSettings& fs = rtl::DefaultFormatSettings();
    saveLiterals = SplitMask(mask).saveLiterals;
    setInputMask(TranslateEditMask(mask, fs.TimeSeparator, fs.DateSeparator));
}

QString TCustomMaskEdit::Text() const
{
    if (inputMask().isEmpty() || saveLiterals)
        return text();
    // Literal positions are those an empty copy of the mask shows as something other than blank.
    QLineEdit blankCopy;
    blankCopy.setInputMask(inputMask());
    const QString shown = displayText();
    const QString empty = blankCopy.displayText();
    const QChar blank = SplitMask(editMask).blank;
    QString out;
    // With '/' as the date separator, "00/00;0;_" holding 12/3 shows "12/3_" against an empty
    // "__/__": position 2 drops out as a literal, position 4 as a blank, leaving "123".
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const bool literal = i < empty.size() && empty[i] != blank;
        if (!literal && shown[i] != blank)
            out += shown[i];
    }
    return out;
}

bool TCustomMaskEdit::event(QEvent* e)
{
    const bool canModify = EditCanModify();
    // The two flags are opposites, so equal means out of step. Calling setReadOnly only then
    // matters: the change sends an event that comes back through here.
    if (isReadOnly() == canModify)
        setReadOnly(!canModify);
    return QLineEdit::event(e);
}

} // namespace ui
