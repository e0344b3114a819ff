#pragma once
#include "platform/sys/Clipboard.h"

#include <map>

// A clipboard of the test's own, so that tests never share the desktop's: blocks by format, a
// new block replacing everything, and a count of the clears.
class FakeClipboard : public sys::Clipboard {
public:
    bool HasFormat(const QString& format) const override { return blocks.count(format) != 0; }
    QByteArray Data(const QString& format) const override
    {
        const auto at = blocks.find(format);
        return at == blocks.end() ? QByteArray() : at->second;
    }
    void SetData(const QString& format, const QByteArray& data) override
    {
        blocks.clear();
        blocks[format] = data;
    }
    void Clear() override
    {
        blocks.clear();
        ++clears;
    }

    std::map<QString, QByteArray> blocks;
    int clears = 0;
};
