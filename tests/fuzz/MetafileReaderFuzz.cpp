#include "platform/picture/Metafile.h"

#include <QImage>
#include <QPainter>

#include <cstdlib>

// A metafile from outside: a server's blob, a background a user picked. Whatever the bytes,
// loading refuses them with a reason or keeps them; a kept one claims a size within bounds and
// draws, on a small target and as the program draws it at its own size, without crashing,
// hanging or taking memory by what its header claims. The fuzzer runs with a time-out and a
// memory limit, so a picture that costs more than one picture may is a finding.
int FuzzMetafileReader(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QString error;
    const std::unique_ptr<picture::TMetafile> metafile = picture::TMetafile::Load(bytes, &error);
    if (!metafile) {
        if (error.isEmpty())
            std::abort(); // a refusal always says why
        return 0;
    }
    const QSize claimed = metafile->DefaultSize();
    if (claimed.width() < 1 || claimed.height() < 1 || claimed.width() > picture::TMetafile::MaxSide ||
        claimed.height() > picture::TMetafile::MaxSide)
        std::abort();
    QImage target(48, 32, QImage::Format_ARGB32_Premultiplied);
    target.fill(Qt::white);
    QPainter painter(&target);
    metafile->Render(painter, QRectF(2, 2, 44, 28));
    painter.end();
    QString overspent;
    const QImage own = metafile->ToImage({}, &overspent);
    if (!own.isNull() && !overspent.isEmpty())
        std::abort(); // a picture is drawn whole or refused with the reason
    return 0;
}
