#pragma once
#include <QString>

#include <array>
#include <cstdint>
#include <vector>

// Which devices of one climate chamber the phytotron export reads: per device kind (1 to 15) the
// terminal, the instances, the sub-instances of each instance (the light channels of a light
// control under kind 3) and the parameters written as plain columns. Nothing is de-duplicated.
class ReportSelection {
public:
    using IdList = std::vector<std::int32_t>;
    static constexpr std::size_t Slots = 17;

    QString Name;

    void SetTerminalAll(std::int32_t terminal);
    void SetTerminal(std::int32_t kind, std::int32_t terminal);
    void AddInstance(std::int32_t kind, std::int32_t instance);
    // To the first occurrence of the instance; nothing when it is not listed.
    void AddSubInstance(std::int32_t kind, std::int32_t instance, std::int32_t subInstance);
    void AddParId(std::int32_t kind, std::int32_t parId);

    std::int32_t GetTerminal(std::int32_t kind) const;
    const IdList& GetInstances(std::int32_t kind) const;
    const IdList& GetSubInstances(std::int32_t kind, std::int32_t instance) const;
    const IdList& GetParIds(std::int32_t kind) const;

private:
    static bool Valid(std::int32_t kind) { return kind >= 1 && kind <= 15; }
    // The place of the instance's first occurrence, or -1.
    std::int32_t Find(std::int32_t kind, std::int32_t instance) const;

    std::array<std::int32_t, Slots> terminals{};
    std::array<IdList, Slots> instances;
    std::array<std::vector<IdList>, Slots> subInstances;
    std::array<IdList, Slots> parIds;
    const IdList empty{};
};
