#include "app/core/ImportFileDialog.h"

#include "app/core/FileDialogSettings.h"
#include "platform/rtl/AnsiString.h"
#include "platform/rtl/OSError.h"

#include <QFile>
#include <QStringDecoder>

namespace {

// The text of a file's bytes: by its byte-order mark, else in the system code page.
QString DecodeImportedText(const QByteArray& bytes)
{
    if (const std::optional<QStringConverter::Encoding> bom = QStringConverter::encodingForData(bytes)) {
        if (*bom == QStringConverter::Utf8 || *bom == QStringConverter::Utf16LE || *bom == QStringConverter::Utf16BE) {
            QStringDecoder decoder(*bom);
            QString text = decoder.decode(bytes);
            if (text.startsWith(QChar(0xFEFF)))
                text.remove(0, 1);
            return text;
        }
    }
    return rtl::AnsiToString(bytes);
}

// Lines end in CR LF, LF or CR; the last line needs no end.
QStringList SplitLines(const QString& text)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        lines << text.mid(start, i - start);
        if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines << text.mid(start);
    return lines;
}

} // namespace

ImportFileDialog::ImportFileDialog()
{
    Dialog.Filter = QStringLiteral("Text |*.txt");
    Dialog.DefaultExtension = QStringLiteral(".txt");
    Dialog.FileMustExist = true;
}

void ImportFileDialog::SetInitialDirFromSetting(const QString& key, const QString& fallback)
{
    Dialog.InitialFolder = InitialFolderFromSetting(key, fallback, Dialog.InitialFolder);
}

bool ImportFileDialog::Execute()
{
    sys::IOpenFileDialog* dialog = sys::OpenFileDialog();
    QString chosen;
    if (!dialog || !dialog->Execute(Dialog, chosen))
        return false;
    fileName = chosen;
    return true;
}

std::int32_t ImportFileDialog::LoadLines()
{
    Lines.clear();
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw rtl::EOSError("Cannot open file \"" + fileName.toStdString() + "\". " + file.errorString().toStdString(),
                            static_cast<std::uint64_t>(file.error()));
    Lines = SplitLines(DecodeImportedText(file.readAll()));
    return static_cast<std::int32_t>(Lines.size());
}
