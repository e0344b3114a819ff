#pragma once
#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QString>
#include <QWidget>

// With ZUR_BENCH_GRABS naming a folder, saves the widget's picture there under the name, so that
// the pictures two builds paint in a benchmark can be compared byte for byte.
inline void SaveBenchGrab(QWidget* widget, const QString& name)
{
    const QString folder = qEnvironmentVariable("ZUR_BENCH_GRABS");
    if (folder.isEmpty() || !widget)
        return;
    QDir().mkpath(folder);
    widget->grab().toImage().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}
