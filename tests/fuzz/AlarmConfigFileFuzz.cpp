#include "apps/alarms/AlarmCfgFile.h"
#include "model/KPTObject.h"
#include "model/ParValue3.h"

#include <QByteArray>

#include <cstdlib>
#include <exception>

using bkv::parvalue::TParValue3;

// A default alarm configuration file a user picks: the tree read as the import reads the file, its
// kind and version, and the records of a few alarm lines looked up. Whatever the input, nothing
// crashes, and a record found is the one its 16-byte node holds.
namespace {

struct TLine {
    std::int32_t Code;
    std::uint64_t Target;
};

constexpr TLine Lines[] = {{1, 1}, {2, 1}, {1, 2}, {0xFFFF, 0xFFFFFFFF}, {0x10001, 7}};

bool NodeHolds(const TKPTObject& tree, const alarmcfgfile::TRecord& record)
{
    const QByteArray encoded = record.Encode();
    for (const TKPTNode* node : tree.Children())
        if (node->ID == 3 && node->Size() == alarmcfgfile::RecordSize && node->Data() &&
            QByteArray(reinterpret_cast<const char*>(node->Data()), 14) == encoded.left(14))
            return true;
    return false;
}

} // namespace

int FuzzAlarmConfigFile(const std::uint8_t* data, std::size_t size)
{
    TKPTObject tree;
    try {
        tree.LoadFromBytes(data, size);
    } catch (const std::exception&) {
        return 0;
    }
    if (alarmcfgfile::FileKind(tree) != alarmcfgfile::Kind)
        return 0;
    const std::uint16_t version = alarmcfgfile::FileVersion(tree);
    for (const TLine& line : Lines) {
        TParValue3 target{};
        TParValue3::create_uint64(bkv::parvalue::pvst_uint32_std, 0, &target, line.Target);
        alarmcfgfile::TRecord record;
        if (FindAlarmConfigRecord(tree, version, line.Code, target, record) &&
            (version != alarmcfgfile::Version || !NodeHolds(tree, record)))
            std::abort();
    }
    return 0;
}
