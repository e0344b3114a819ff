#pragma once
#include <QString>

#include <stdexcept>

// What an import raises when it stopped and undid its work: the message names the file, the
// step, the record and the reason, or says that the user cancelled.
class EImportError : public std::runtime_error {
public:
    EImportError(const QString& message, bool cancelled)
        : std::runtime_error(message.toStdString()), Cancelled(cancelled)
    {
    }

    bool Cancelled;
};
