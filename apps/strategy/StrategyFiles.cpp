/*
 * Asks which text file a strategy is exported to or imported from, and writes or reads that file's
 * lines. Both choose functions go to a replaceable function when one is set, else to a Qt dialog,
 * and return a path or nothing. Saving and loading then work on that path alone.
 */
#include "apps/strategy/StrategyFiles.h"

#include <QFile>
#include <QFileDialog>
#include <QRegularExpression>
#include <QStringDecoder>

namespace {
TStrategyFileChoosers& Choosers()
{
    static TStrategyFileChoosers choosers;
    return choosers;
}

const QString TextFilter = QStringLiteral("Text (*.txt)");
} // namespace

void SetStrategyFileChoosers(const TStrategyFileChoosers& choosers)
{
    Choosers() = choosers;
}

std::optional<QString> ChooseStrategyExportFile(QWidget* owner, const QString& folder, const QString& name)
{
    if (Choosers().Export)
        return Choosers().Export(owner, folder, name);
    QFileDialog dialog(owner, QString(), folder, TextFilter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("txt"));
    dialog.selectFile(name);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().first();
}

std::optional<QString> ChooseStrategyImportFile(QWidget* owner, const QString& folder)
{
    if (Choosers().Import)
        return Choosers().Import(owner, folder);
    const QString path = QFileDialog::getOpenFileName(owner, QString(), folder, TextFilter);
    return path.isEmpty() ? std::nullopt : std::optional<QString>(path);
}

bool SaveStrategyLines(const QString& path, const QStringList& lines)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QByteArray bytes;
    for (QString line : lines) {
        // Breaks left at the end of an entry are stripped, so the one added below is not doubled.
        while (line.endsWith(QLatin1Char('\n')) || line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        bytes += line.toUtf8() + "\r\n";
    }
    return file.write(bytes) == bytes.size();
}

QStringList LoadStrategyLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    // Without a byte-order mark no encoding is found and the bytes are read as UTF-8.
    QStringDecoder decoder(QStringConverter::encodingForData(bytes).value_or(QStringConverter::Utf8));
    QString text = decoder(bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    // CR LF comes first in the pattern, or it would count as two breaks.
    QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    // Text ending in a break splits off an empty last piece, which is no line; blank lines before
    // it stay.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}
