#pragma once
#include "model/ParValue3.h"
#include "platform/rtl/Set.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class TDefParameter;
class TEnumRecord;
class TImplScadaGroupItem;
class TVisuParControl;
namespace rtl {
class TStringList;
}

enum TVisuCanPNOption { vcoA, vcoUnit, vcoB, vcoC };
using TVisuCanPNOptions = rtl::TSet<TVisuCanPNOption>;

// The binding of a synoptic control to one parameter of one scada group of one CAN terminal:
// the three numbers (-1 = not set), the definition and value found in the session, and the
// value's display text.
class TVisuCanPN {
public:
    static constexpr std::uint32_t Unset = 0xFFFFFFFF;

    explicit TVisuCanPN(TVisuParControl* owner);
    ~TVisuCanPN();
    TVisuCanPN(const TVisuCanPN&) = delete;
    TVisuCanPN& operator=(const TVisuCanPN&) = delete;

    TVisuCanPNOptions Options{vcoUnit};
    TVisuParControl* const Owner;
    std::uint32_t ParID = Unset;
    const TDefParameter* Definition = nullptr;
    bkv::parvalue::TParValue3 Value{};
    std::unique_ptr<rtl::TStringList> EnumItems;
    const TEnumRecord* EnumDef = nullptr;
    std::uint32_t ScadaGroupID = Unset;
    std::uint32_t TerminalID = Unset;
    bool Resolved = false;
    QString ValueText;
    bool Changed = true;

    void SetParID(std::uint32_t value);
    void SetTerminalID(std::uint32_t value);
    // Finds group, definition and value in the owner's session and rebuilds the text. The owner
    // repaints only when what it shows changed.
    void Resolve();
    // As Resolve, in `group`: the bound group of the owner's session as the caller found it (none:
    // the session has no such group).
    void ResolveIn(TImplScadaGroupItem* group);
    // The bound group of the owner's session, or none.
    TImplScadaGroupItem* GetGroup() const;
    // Shows a value written by the owner at once.
    void SetValue(const bkv::parvalue::TParValue3& value);

private:
    // The definition of ParID among the group's, or none for one the database does not know.
    const TDefParameter* FindDefinition(TImplScadaGroupItem* group) const;
    void FillEnumItems(const TDefParameter& definition);
    QString FormatValue() const;
    // Formats the value unless the text of that very value, definition and options is shown:
    // a value packet resolves every bound control, and most of them keep their value. True when
    // the text shown changed.
    bool UpdateValueText();
    // Repaints the owner; a transparent owner also asks for the picture under it.
    void RepaintOwner();

    // What the enumeration items were filled from: a value packet resolves every bound control,
    // and the items change only with the definitions.
    struct TEnumSource {
        const TDefParameter* Definition = nullptr;
        const TEnumRecord* Enum = nullptr;
        QString ItemsText;
        std::vector<std::uint16_t> Selection;
    } enumSource;

    struct TFormatted {
        bkv::parvalue::TParValue3 Value{};
        const TDefParameter* Definition = nullptr;
        TVisuCanPNOptions Options;
        bool Valid = false;
    } formatted;
};
