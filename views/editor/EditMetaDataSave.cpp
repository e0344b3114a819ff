// What the meta-data dialog writes on OK: the levels, then the limits and the view unit, each
// under the sub-key of its scope; one record under sub-key 0 covers all instances, so a pass over
// the selection ends with the first item written there.
#include "views/editor/EditMetaDataControl.h"

#include "client/ClientCore.h"
#include "client/ParameterInfoList.h"
#include "client/ParMetaDataList.h"
#include "client/ParMetaName.h"
#include "client/VuskClient.h"
#include "controls/BrakvelComboBox.h"
#include "localdb/DefParameter.h"
#include "localdb/DefUnit.h"
#include "platform/rtl/FloatFormat.h"
#include "platform/rtl/FormatSettings.h"
#include "views/editor/QuaMinMaxList.h"

using bkv::controls::TBrakvelComboBox;

namespace {

constexpr std::int32_t NotAllStoredTextID = 2421;
// One property carries both levels as four hex digits, the write level in the first two and the
// read level in the last two.
const QString ParLevelProperty = QStringLiteral("ParLvl");

// Runs `write` for each selected parameter with a group and a definition, with its sub-key for
// the scope entry `scope`, until one was written under sub-key 0.
template <class Write>
void ForEachScoped(TParameterInfoList* parameters, int scope, Write write)
{
    // A null list makes no pass, so the limit savers can hand over `FParameters` unchecked.
    for (int i = 0; parameters && i < parameters->Count(); ++i) {
        const TParameterInfo& item = parameters->GetItem(i);
        const TImplScadaGroupItem* group = item.Group.get();
        // An item passed over here does not count as written, so under scope 0 the first item that
        // has both parts is the one used.
        if (!group || !item.Parameter)
            continue;
        // Scope entry 0 means all instances, other entries the group's own. With scope 1, groups
        // of instances 3 and 5 are written under 3 and 5; with scope 0 the first usable item is
        // written under 0 and the rest never reach `write`.
        const std::uint16_t subKey = scope != 0 ? group->InstanceNumber : 0;
        write(*group, *item.Parameter, subKey);
        if (subKey == 0)
            break;
    }
}

} // namespace

// The flag is cleared first because the stores below only ever set it: one message then covers
// however many properties failed, and failures of an earlier run are not told again. `FQuantities`
// decides which limits are saved, the rows per quantity or the single pair with the view unit.
void TEditMetaDataControl::Save()
{
    FStoreFailed = false;
    SaveLevels();
    if (FQuantities)
        SaveQuantityLimits();
    else
        SaveSimpleLimits();
    // What was stored stays; the operator learns that not everything was.
    if (FStoreFailed)
        ShowClientPopup(ClientText(NotAllStoredTextID), IClientCore::PopupError);
}

// The answer for entry 0 depends on the definition and not on the box, so it has to be asked again
// for each item. With definition levels 0x280A it is 40 for write and 10 for read.
int TEditMetaDataControl::ChosenLevel(const TBrakvelComboBox* box, bool write, const TDefParameter& definition) const
{
    const int index = box->GetItemIndex();
    if (index < 0)
        return -1;
    if (index == 0) {
        const std::uint16_t own = DefinitionLevels(definition);
        return write ? own >> 8 : own & 0xFF;
    }
    // The object slot of an entry holds the level itself as a number; it is not a pointer and must
    // not be followed.
    return static_cast<int>(
        reinterpret_cast<std::uintptr_t>(const_cast<TBrakvelComboBox*>(box)->GetItems().Objects(index)));
}

void TEditMetaDataControl::SaveLevels()
{
    if (!cboReadLevel || !cboWriteLevel || !FParameters || FParameters->Count() == 0)
        return;
    const int readIndex = cboReadLevel->GetItemIndex();
    const int writeIndex = cboWriteLevel->GetItemIndex();
    // Both on "Standaard", or a choice showing a stored level this user is not offered: the
    // stored levels stay as they are.
    if ((readIndex == 0 && writeIndex == 0) || readIndex < 0 || writeIndex < 0)
        return;
    const TDefParameter* first = FParameters->GetItem(0).Parameter;
    if (!first)
        return;
    // The first parameter stands for the whole selection in this comparison, as `FLevels` holds a
    // single pair. The pass that writes works out the levels of each definition anew.
    const int r = ChosenLevel(cboReadLevel, false, *first);
    const int w = ChosenLevel(cboWriteLevel, true, *first);
    const int scope = cboScope->GetItemIndex();
    if (r == FLevels[0] && w == FLevels[1] && scope == FScopeIndex)
        return;
    // On a change of scope the property is removed from the old scope first, the empty text
    // meaning removal. Without this pass a move from all instances to the groups' own would leave
    // the value under sub-key 0 beside the new ones.
    if (scope != FScopeIndex)
        ForEachScoped(FParameters, FScopeIndex,
                      [this](const TImplScadaGroupItem& group, const TDefParameter& definition, std::uint16_t subKey) {
                          WriteParLevel(group.Terminal, group.GroupDefID, QString(), subKey, definition.ParID);
                      });
    // Both boxes have a selection at this point, so neither level is the -1 that this cast would
    // turn into 255.
    FLevels[0] = static_cast<std::uint8_t>(r);
    FLevels[1] = static_cast<std::uint8_t>(w);
    ForEachScoped(FParameters, scope,
                  [this](const TImplScadaGroupItem& group, const TDefParameter& definition, std::uint16_t subKey) {
                      // Write level 40 and read level 10 give 40 << 8 | 10 = 0x280A, stored as
                      // "280A". Padding to four digits keeps write level 5 with read level 10 as
                      // "050A". Levels equal to the definition's own give an empty text, which
                      // removes the property instead of storing a copy.
                      const int levels = ChosenLevel(cboWriteLevel, true, definition) << 8 |
                                         ChosenLevel(cboReadLevel, false, definition);
                      const QString value = levels == DefinitionLevels(definition)
                                                ? QString()
                                                : QStringLiteral("%1").arg(levels, 4, 16, QLatin1Char('0')).toUpper();
                      WriteParLevel(group.Terminal, group.GroupDefID, value, subKey, definition.ParID);
                  });
}

// Single limits are stored under quantity 0. Each is compared exactly with the value it was loaded
// with, so a limit left alone causes no write.
void TEditMetaDataControl::SaveSimpleLimits()
{
    ForEachScoped(FParameters, FScopeIndex,
                  [this](const TImplScadaGroupItem& group, const TDefParameter& definition, std::uint16_t subKey) {
                      if (FMin != FLoadedMin)
                          WriteLimit(ParMetaMin, subKey, FMin, 0, definition, group);
                      if (FMax != FLoadedMax)
                          WriteLimit(ParMetaMax, subKey, FMax, 0, definition, group);
                      const TDefUnit* display = definition.GetViewUnitForQuantity(0);
                      const int index = cboUnit ? cboUnit->GetItemIndex() : -1;
                      // This leaves the lambda for the current item only: its limits are already
                      // handled above, and the pass goes on with the next item.
                      if (!display || index < 0)
                          return;
                      const auto unitID = static_cast<std::int32_t>(
                          reinterpret_cast<std::uintptr_t>(cboUnit->GetItems().Objects(index)));
                      if (unitID == FLoadedUnitID)
                          return;
                      // The definition's own view unit needs no stored choice, so picking it
                      // removes the property.
                      if (unitID == display->ID)
                          ClearLimit(ParMetaViewUnit, subKey, 0, definition, group);
                      else
                          WriteLimit(ParMetaViewUnit, subKey, unitID, 0, definition, group);
                  });
}

// Rows are not compared with loaded values: each one is stored or cleared again on every save. The
// two limits of a row go together, so a row without its own limits loses both.
void TEditMetaDataControl::SaveQuantityLimits()
{
    ForEachScoped(FParameters, FScopeIndex,
                  [this](const TImplScadaGroupItem& group, const TDefParameter& definition, std::uint16_t subKey) {
                      for (int i = 0; i < FQuantities->Count(); ++i) {
                          const TQuaMinMaxItem& row = FQuantities->Item(i);
                          const auto quantity = static_cast<std::uint16_t>(row.Quantity->ID);
                          if (!row.HasOwnLimits()) {
                              ClearLimit(ParMetaMin, subKey, quantity, definition, group);
                              ClearLimit(ParMetaMax, subKey, quantity, definition, group);
                          } else {
                              WriteLimit(ParMetaMin, subKey, row.MinValue, quantity, definition, group);
                              WriteLimit(ParMetaMax, subKey, row.MaxValue, quantity, definition, group);
                          }
                      }
                  });
}

// Gives an empty text when the session, its list, the group or the definition is absent. All
// instances are read under sub-key 0, the same key the save uses for that scope.
QString TEditMetaDataControl::ReadParLevel(const TParameterInfo& item, bool allInstances, const QString& name) const
{
    const TParMetaDataList* list = FSession ? FSession->ParMetaData.get() : nullptr;
    const TImplScadaGroupItem* group = item.Group.get();
    if (!list || !group || !item.Parameter)
        return QString();
    return list->GetProperty(group->Terminal, group->GroupDefID, item.Parameter->ParID,
                             allInstances ? 0 : group->InstanceNumber, name);
}

void TEditMetaDataControl::WriteParLevel(std::uint32_t terminal, std::uint32_t groupDefinition, const QString& value,
                                         std::uint16_t subKey, std::uint32_t parId)
{
    StoreProperty(terminal, groupDefinition, parId, subKey, ParLevelProperty, value);
}

void TEditMetaDataControl::ClearLimit(int kind, std::uint16_t subKey, std::uint16_t quantityID,
                                      const TDefParameter& definition, const TImplScadaGroupItem& group)
{
    StoreProperty(group.Terminal, group.GroupDefID, definition.ParID, subKey,
                  MakeParMetaName(kind, LimitLevel, quantityID), QString());
}

// Also writes the view unit, whose ID comes in as `value`; for that kind the comparison value is
// 0.
void TEditMetaDataControl::WriteLimit(int kind, std::uint16_t subKey, double value, std::uint16_t quantityID,
                                      const TDefParameter& definition, const TImplScadaGroupItem& group)
{
    const double own = kind == ParMetaMin ? definition.GetMinimum() : kind == ParMetaMax ? definition.GetMaximum() : 0;
    QString text;
    // A limit equal to the definition's own leaves the text empty, so `StoreProperty` removes the
    // property rather than storing it.
    if (value != own) {
        // The decimal point is set on a local copy of the settings, so 2.5 is stored as "2.5" even
        // where the thread's settings use a comma.
        rtl::FormatSettings format = rtl::ThreadFormatSettings();
        format.DecimalSeparator = QLatin1Char('.');
        text = rtl::FloatToStr(value, format);
    }
    StoreProperty(group.Terminal, group.GroupDefID, definition.ParID, subKey,
                  MakeParMetaName(kind, LimitLevel, quantityID), text);
}

// An empty value means removal, and `SetProperty` is asked for it only when the record holds a
// non-empty text under that name.
void TEditMetaDataControl::StoreProperty(std::uint32_t terminal, std::uint32_t groupDefinition, std::uint32_t parId,
                                         std::uint16_t subKey, const QString& name, const QString& value)
{
    TParMetaDataList* list = FSession ? FSession->ParMetaData.get() : nullptr;
    if (value.isEmpty()) {
        const TParMetaDataRecord* record = list ? list->Find(terminal, groupDefinition, parId, subKey) : nullptr;
        if (!record || record->Properties.Values(name).isEmpty())
            return;
    }
    // A value to be set without a session or list counts as a failure, while a removal in that
    // case has already returned above. The flag is only raised here, so a later success does not
    // hide an earlier failure.
    if (!list || !list->SetProperty(terminal, groupDefinition, parId, subKey, name, value))
        FStoreFailed = true;
}
