#pragma once
#include <QString>

namespace sys {

// Opens a file with the desktop's default application for its type. The user interface installs
// the real one; tests install a fake.
class IDocumentOpener {
public:
    virtual ~IDocumentOpener() = default;
    virtual bool Open(const QString& path) = 0;
};

// The installed opener, or null (then nothing is opened).
IDocumentOpener* DocumentOpener();
void SetDocumentOpener(IDocumentOpener* opener);

} // namespace sys
