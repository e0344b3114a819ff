#pragma once
#include "platform/sys/Clipboard.h"

namespace ui {

// The application's QClipboard behind the core's clipboard interface; needs a QGuiApplication.
// Blocks travel as QMimeData under the format name as it is.
class SystemClipboard final : public sys::Clipboard {
public:
    bool HasFormat(const QString& format) const override;
    QByteArray Data(const QString& format) const override;
    void SetData(const QString& format, const QByteArray& data) override;
    void Clear() override;
};

} // namespace ui
