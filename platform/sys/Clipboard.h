#pragma once
#include <QByteArray>
#include <QString>

namespace sys {

// The desktop clipboard as the core sees it: whole blocks of bytes under a format name. The
// GUI supplies the real one (ui::SystemClipboard); core code and its tests never need a display.
class Clipboard {
public:
    virtual ~Clipboard() = default;
    virtual bool HasFormat(const QString& format) const = 0;
    virtual QByteArray Data(const QString& format) const = 0;
    // Replaces what the clipboard holds by the block under `format`.
    virtual void SetData(const QString& format, const QByteArray& data) = 0;
    virtual void Clear() = 0;
};

} // namespace sys
