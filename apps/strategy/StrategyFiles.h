#pragma once
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QWidget;

// Choosing and using the text files strategies are exported to and imported from. The choosers
// are the platform's file dialogs unless a test puts its own in their place.
struct TStrategyFileChoosers {
    // (owner, initial folder, proposed name) -> the chosen file; none when cancelled.
    std::function<std::optional<QString>(QWidget*, const QString&, const QString&)> Export;
    // (owner, initial folder) -> the chosen file; none when cancelled.
    std::function<std::optional<QString>(QWidget*, const QString&)> Import;
};

// The choosers in use; setting empty functions brings back the file dialogs.
void SetStrategyFileChoosers(const TStrategyFileChoosers& choosers);
std::optional<QString> ChooseStrategyExportFile(QWidget* owner, const QString& folder, const QString& name);
std::optional<QString> ChooseStrategyImportFile(QWidget* owner, const QString& folder);

// Writes the lines as UTF-8 with CR LF; false when the file cannot be written.
bool SaveStrategyLines(const QString& path, const QStringList& lines);
// The lines of a text file: a byte-order mark is skipped, lines end in CR, LF or CR LF; an
// unreadable file has none.
QStringList LoadStrategyLines(const QString& path);
