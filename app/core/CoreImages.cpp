/*
 * Loads pictures into labels, copies pixel blocks between images and draws check boxes in themed
 * or classic style. The flag kept here tells only whether the theme set-up has been claimed;
 * drawing goes by `ThemesAvailable`, which `StartCoreUnit` fills from `InitThemeFunctions`.
 */
#include "app/core/CoreImages.h"

#include "app/core/CoreGlobals.h"
#include "gfx/PngImages.h"

#include <QApplication>
#include <QCommonStyle>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QStyleOptionButton>

namespace {
bool themeFunctionsLoaded = false;
} // namespace

void LoadPngIntoImage(QLabel* image, const QString& name)
{
    QImage picture;
    LoadGraphicFromResource(picture, name);
    image->setPixmap(QPixmap::fromImage(picture));
}

void CopyPngRect(QImage& dst, const QImage& src, int dstX, int dstY, const QRect& srcRect)
{
    if (srcRect.height() <= 0 || srcRect.width() <= 0)
        return;
    const bool withAlpha = dst.hasAlphaChannel() && src.hasAlphaChannel();
    // The row loop reads and writes 32-bit QRgb values, so other layouts, premultiplied ones
    // included, are converted first. The caller's picture keeps the new format.
    if (dst.format() != QImage::Format_ARGB32 && dst.format() != QImage::Format_RGB32)
        dst.convertTo(withAlpha || dst.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    const QImage source = src.convertToFormat(withAlpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    for (int y = 0; y < srcRect.height(); ++y) {
        const auto* from = reinterpret_cast<const QRgb*>(source.constScanLine(srcRect.top() + y)) + srcRect.left();
        auto* to = reinterpret_cast<QRgb*>(dst.scanLine(dstY + y)) + dstX;
        // Without alpha on both sides, 0xFF102030 copied onto 0x80000000 gives 0x80102030: the new
        // colour under the old alpha.
        for (int x = 0; x < srcRect.width(); ++x)
            to[x] = withAlpha ? from[x] : (from[x] & 0x00FFFFFF) | (to[x] & 0xFF000000);
    }
}

bool InitThemeFunctions()
{
    if (themeFunctionsLoaded)
        return false;
    // The flag is still unset here, so a call made before the application exists can be repeated
    // later.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()) || !QApplication::style())
        return false;
    themeFunctionsLoaded = true;
    return true;
}

void ReleaseThemeFunctions()
{
    themeFunctionsLoaded = false;
}

void DrawThemedCheckBox(QPainter& canvas, const QRect& rect, bool checked, bool hot)
{
    QStyleOptionButton option;
    option.rect = rect;
    option.state = QStyle::State_Enabled | (checked ? QStyle::State_On : QStyle::State_Off);
    if (hot)
        option.state |= QStyle::State_MouseOver;
    if (ThemesAvailable && QApplication::style()) {
        QApplication::style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &canvas);
        return;
    }
    // Built at the first unthemed draw and reused afterwards.
    static QCommonStyle classic;
    classic.drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &canvas);
}
