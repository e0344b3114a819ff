#pragma once
#include "platform/sys/ErrorMessage.h"

#include <QStringList>

// Captures what the program would show in error boxes while it lives.
class CapturedErrors {
public:
    CapturedErrors()
        : previous(sys::SetErrorMessageHandler([this](const QString& text) { texts << text; }))
    {
    }
    ~CapturedErrors() { sys::SetErrorMessageHandler(previous); }
    QStringList texts;

private:
    sys::ErrorMessageHandler previous;
};
