/*
 * Maps upper-cased base names to resource paths and decodes what a path points to, an SVG through
 * the renderer or a bitmap through QImage. The index is built by one walk on the first lookup and
 * stays unchanged afterwards.
 */
#include "gfx/ResourceIndex.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

namespace {

const QHash<QString, QString>& Index()
{
    static const QHash<QString, QString> index = [] {
        QHash<QString, QString> byName;
        QDirIterator it(QStringLiteral(":/images"), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            // Only the last suffix is dropped, so "a.b.png" is found as "A.B". When two files
            // share a base name, the one walked later replaces the earlier.
            byName.insert(QFileInfo(path).completeBaseName().toUpper(), path);
        }
        return byName;
    }();
    return index;
}

bool IsSvg(const QString& path)
{
    return path.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive);
}

} // namespace

QString FindResourcePath(const QString& name)
{
    return Index().value(name.toUpper());
}

QImage DecodeResourceImage(const QString& path)
{
    return DecodeResourceImage(path, QSize());
}

QImage DecodeResourceImage(const QString& path, const QSize& size)
{
    if (path.isEmpty())
        return {};
    if (IsSvg(path)) {
        QSvgRenderer renderer(path);
        if (!renderer.isValid())
            return {};
        const QSize target = size.isValid() && !size.isEmpty() ? size : renderer.defaultSize();
        if (target.isEmpty())
            return {};
        QImage image(target, QImage::Format_ARGB32_Premultiplied);
        // A new QImage has undefined pixels, and the drawing need not cover them all.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        renderer.render(&painter);
        return image;
    }
    QImage image(path);
    if (image.isNull() || !size.isValid() || size.isEmpty() || image.size() == size)
        return image;
    // With premultiplied alpha, smooth scaling does not bleed the colour of transparent pixels
    // into the edges.
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied)
        .scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}
