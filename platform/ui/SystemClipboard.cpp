/*
 * Passes each call straight to the application's QClipboard and keeps no state of its own.
 */
#include "platform/ui/SystemClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace ui {

bool SystemClipboard::HasFormat(const QString& format) const
{
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    return mime && mime->hasFormat(format);
}

// A format that is not there reads as an empty array; HasFormat tells it from an empty block.
QByteArray SystemClipboard::Data(const QString& format) const
{
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    return mime ? mime->data(format) : QByteArray();
}

void SystemClipboard::SetData(const QString& format, const QByteArray& data)
{
    auto mime = new QMimeData; // the clipboard takes ownership
    mime->setData(format, data);
    // Replaces the whole content, including blocks set earlier under other formats.
    QGuiApplication::clipboard()->setMimeData(mime);
}

void SystemClipboard::Clear()
{
    QGuiApplication::clipboard()->clear();
}

} // namespace ui
