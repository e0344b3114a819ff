#pragma once
#include <QObject>
#include <QStringList>

// The lines of the set-up window's log, kept by the main window so that they outlive the set-up
// window: opened again, the window shows what it told before, for as long as the program runs.
class TSetupLog : public QObject {
public:
    using QObject::QObject;

    // The log `owner` keeps, made on the first call.
    static TSetupLog* Of(QObject* owner);

    const QStringList& Lines() const { return lines; }
    void Append(const QString& text) { lines << text; }
    void Clear() { lines.clear(); }

private:
    QStringList lines;
};
