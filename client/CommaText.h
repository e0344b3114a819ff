#pragma once
#include <QString>
#include <QStringList>

// Lines joined as comma text (a line holding a blank, a comma or a double quote is quoted, inner
// quotes doubled), and comma text split back into lines.
QString JoinCommaText(const QStringList& lines);
QStringList SplitCommaText(const QString& text);
