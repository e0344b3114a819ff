#include "client/GraphsPerFormList.h"
#include "client/LegacyFieldStream.h"
#include "client/ObjectsPerFormList.h"

#include <cstdlib>

// The readers of legacy table content: the field stream, object records and graph lines. Each
// stays within the bytes it is given; every item or record it hands on lies inside them.
int FuzzLegacyTables(const std::uint8_t* data, std::size_t size)
{
    std::size_t fieldBytes = 0;
    legacy_fields::ReadFields(data, size, [&](std::uint8_t, const QByteArray& text) {
        fieldBytes += static_cast<std::size_t>(text.size());
        if (fieldBytes > size || static_cast<std::size_t>(text.size()) + 1 > legacy_fields::BufferSize)
            std::abort();
    });
    if (size < 4)
        return 0;
    const std::uint32_t count = GetU32(data);
    const int objects = ReadLegacyObjects(data + 4, size - 4, count,
                                          [](std::int32_t, std::uint16_t, std::uint16_t, const QString& name,
                                             const QString&) {
                                              if (name.toUtf8().size() > 51 * 3)
                                                  std::abort();
                                          });
    const int lines = ReadLegacyGraphs(data + 4, size - 4, count, [](std::uint32_t, const TGraphPerFormRecord&) {});
    if (std::uint64_t(objects) * TObjectsPerFormList::LegacyRecordSize > size ||
        std::uint64_t(lines) * TGraphsPerFormList::LegacyRecordSize > size)
        std::abort();
    return 0;
}
