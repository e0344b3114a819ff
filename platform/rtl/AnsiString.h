#pragma once
#include <QByteArray>
#include <QString>

// The system code page of 8-bit texts: Windows-1252. Bytes that the code page leaves undefined
// come through as the control character of the same number, as the platform does; characters
// that it cannot hold become "?".
namespace rtl {

QString AnsiToString(const QByteArray& bytes);
QByteArray StringToAnsi(const QString& text);
// One character into the code page, 0 when it has no byte there.
char CharToAnsi(QChar c);

} // namespace rtl
