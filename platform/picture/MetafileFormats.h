#pragma once
#include <QByteArray>
#include <QRectF>
#include <QSize>
#include <QString>

#include <map>

class QPainter;

namespace picture {

// Where a metafile's records draw: the frame (in the units its records map into) and the size in
// pixels the picture claims at 96 pixels per inch.
struct TMetafileLayout {
    QRectF Frame;
    QSizeF Size;
};

// Each format checks its header and walks all of its records once; false with the reason when
// the bytes are no readable metafile of that format.
bool ReadWmfLayout(const QByteArray& bytes, TMetafileLayout& layout, QString& error);
bool ReadEmfLayout(const QByteArray& bytes, TMetafileLayout& layout, QString& error);

// Records, or what records ask, that a drawing passed over, by name: how many of each.
using TPassedOver = std::map<QString, unsigned>;

// Plays checked bytes onto the painter, the frame mapped onto the target. A record that does not
// hold what its kind needs is passed over; one of a kind that is not drawn is counted in
// `passedOver`. Empty when the picture was drawn whole, else what ran out of the work one drawing
// may take, where drawing stopped.
QString PlayWmf(const QByteArray& bytes, const TMetafileLayout& layout, QPainter& painter, const QRectF& target,
                TPassedOver& passedOver);
QString PlayEmf(const QByteArray& bytes, const TMetafileLayout& layout, QPainter& painter, const QRectF& target,
                TPassedOver& passedOver);

bool IsPlaceableWmf(const QByteArray& bytes);
bool IsEmf(const QByteArray& bytes);

} // namespace picture
