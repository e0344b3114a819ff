#include "localdb/ParameterKptColumn.h"

#include "localdb/DefParameter.h"
#include "model/KPTObject.h"
#include "platform/db/Field.h"

#include <cstring>

namespace {

constexpr std::uint16_t RefGroupCountNode = 10;
constexpr std::uint16_t RefGroupIDsNode = 11;
constexpr std::uint16_t QuantitySettingsNode = 12;
constexpr std::uint16_t AuxByteNode = 13;
constexpr std::uint32_t SettingSize = 24;

template <typename T>
T ReadAt(const std::uint8_t* data, std::size_t offset)
{
    T value;
    std::memcpy(&value, data + offset, sizeof value);
    return value;
}

template <typename T>
void WriteAt(std::uint8_t* data, std::size_t offset, T value)
{
    std::memcpy(data + offset, &value, sizeof value);
}

} // namespace

void ReadKptColumn(TDefParameter& parameter, const std::optional<QByteArray>& blob)
{
    parameter.RefGroupIDs.clear();
    parameter.QuantitySettings.clear();
    parameter.AuxByte = 0;
    if (!blob || blob->isEmpty())
        return;
    TKPTObject tree;
    tree.LoadFromBytes(*blob);
    if (const TKPTNode* count = tree.FindChild(RefGroupCountNode)) {
        const auto n = static_cast<std::uint32_t>(count->AsInt32());
        const TKPTNode* ids = count->FindChild(RefGroupIDsNode);
        if (ids && ids->Size() == n * 4) {
            parameter.RefGroupIDs.resize(n);
            if (n > 0)
                std::memcpy(parameter.RefGroupIDs.data(), ids->Data(), n * 4);
        }
    }
    if (const TKPTNode* settings = tree.FindChild(QuantitySettingsNode); settings && settings->Size() % SettingSize == 0) {
        for (std::uint32_t offset = 0; offset < settings->Size(); offset += SettingSize) {
            TQuantitySetting setting;
            setting.QuantityID = ReadAt<std::uint16_t>(settings->Data(), offset);
            setting.ViewUnitID = ReadAt<std::int32_t>(settings->Data(), offset + 4);
            setting.LowerLimit = ReadAt<double>(settings->Data(), offset + 8);
            setting.UpperLimit = ReadAt<double>(settings->Data(), offset + 16);
            parameter.QuantitySettings.push_back(setting);
        }
    }
    std::uint8_t aux = 0;
    if (tree.GetChildByte(AuxByteNode, aux))
        parameter.AuxByte = aux;
}

void WriteKptColumn(const TDefParameter& parameter, db::TField& column)
{
    if (parameter.RefGroupIDs.empty() && parameter.QuantitySettings.empty() && parameter.AuxByte == 0) {
        if (!column.IsNull())
            column.Clear();
        return;
    }
    TKPTObject tree;
    if (!parameter.RefGroupIDs.empty()) {
        const auto n = static_cast<std::uint32_t>(parameter.RefGroupIDs.size());
        tree.AddInt32(RefGroupCountNode, static_cast<std::int32_t>(n))
            ->AddData(RefGroupIDsNode, parameter.RefGroupIDs.data(), n * 4);
    }
    if (!parameter.QuantitySettings.empty()) {
        std::vector<std::uint8_t> bytes(parameter.QuantitySettings.size() * SettingSize, 0);
        for (std::size_t i = 0; i < parameter.QuantitySettings.size(); ++i) {
            const TQuantitySetting& setting = parameter.QuantitySettings[i];
            const std::size_t offset = i * SettingSize;
            WriteAt(bytes.data(), offset, setting.QuantityID);
            WriteAt(bytes.data(), offset + 4, setting.ViewUnitID);
            WriteAt(bytes.data(), offset + 8, setting.LowerLimit);
            WriteAt(bytes.data(), offset + 16, setting.UpperLimit);
        }
        tree.AddData(QuantitySettingsNode, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    }
    if (parameter.AuxByte != 0)
        tree.AddByte(AuxByteNode, static_cast<std::uint8_t>(parameter.AuxByte));
    column.SetAsBlob(tree.SaveToBytes());
}
