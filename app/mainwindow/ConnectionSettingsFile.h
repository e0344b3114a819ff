#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

// The text file that carries the explorer's server connections and server folders from one
// station to another: a header line naming the version, then one line per connection or folder,
// each field in double quotes and separated by ";". Names travel as their UTF-8 bytes, everything
// else in the 8-bit code page.

enum class TConnectionFileVersion { None, V10, V11 };

// The header line the station writes.
QString ConnectionFileHeader();
// The version that a first line names (the newer one when it names both).
TConnectionFileVersion ConnectionFileVersion(const QString& firstLine);

// The dialogs' filter and default extension.
QString ConnectionFileFilter();
QString ConnectionFileExtension();

// The file's lines: the code page's text split at CR LF, CR or LF. A UTF-8 byte-order mark is
// dropped, since the names are UTF-8 and the other fields ASCII either way.
QStringList ConnectionFileLines(const QByteArray& bytes);
// One line as written: each field quoted, joined by ";", ended by CR LF, in the code page.
QByteArray ConnectionFileLine(const QStringList& fields);
// A name as a field's text (its UTF-8 bytes, one character each), and back.
QString NameToConnectionField(const QString& name);
QString NameFromConnectionField(const QString& field);

// Reads the fields of one line in turn. Asking for a field after the line is used up, or reading
// an unquoted empty last field, marks the line short for good.
class TConnectionLineReader {
public:
    explicit TConnectionLineReader(const QString& line) : line(line) {}
    QString Next();
    bool Short() const { return !more; }

private:
    QString line;
    int position = 0;
    bool more = true;
};
