#include "apps/strategy/StrategyTextFile.h"

#include <QString>
#include <QStringList>

#include <cmath>
#include <cstdlib>

// A strategy text file a user picks for import: its lines read with a quantity limit of 16, the
// points' values checked against a range, and every point and line asked for what the import
// shows. Whatever the input, nothing crashes; a value in range stays a finite number, and a point
// outside the range is marked failed with its value read as 0.
int FuzzStrategyText(const std::uint8_t* data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    TStrategyTextFile file;
    file.SetMaxQuantity(16);
    file.Read(text.split(QLatin1Char('\n')));
    for (int i = 0; i < file.GetPointCount(); ++i) {
        int from = 0;
        int to = 0;
        file.GetPointDays(i, from, to);
        file.GetPointMinutes(i);
        file.GetPointQuantity(i);
        if (!file.CheckPointRange(i, -1000.0, 1000.0) && file.GetPointValue(i) != 0.0)
            std::abort();
        if (!std::isfinite(file.GetPointValue(i)))
            std::abort();
    }
    file.GetMinPointValue();
    file.GetMaxPointValue();
    file.GetErrorLines();
    for (int kind = TStrategyTextFile::IdentificationLine; kind <= TStrategyTextFile::PointLine; ++kind)
        file.GetLineErrors(kind, 0);
    file.GetLastError();
    return 0;
}
