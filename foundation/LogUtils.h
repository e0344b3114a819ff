#pragma once
#include "platform/rtl/RtlObject.h"

#include <QString>
#include <memory>

// Diagnostic logging is switched off in this program: the entry point takes the text and drops it.
void LogText(const QString& text);

// The logger the entry point would write through; nothing creates one.
class SimpleLogger : public rtl::TObject {
public:
    ~SimpleLogger() override;

private:
    std::unique_ptr<rtl::TObject> Target;
    QString Name;
    QString Folder;
    QString Buffer;
};
