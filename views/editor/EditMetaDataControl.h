#pragma once
#include "gfx/BrakvelControl.h"

#include <QString>

#include <cstdint>
#include <memory>

class QMenu;
class THostedPanel;
class TfrmModal;
class TDefParameter;
class TImplScadaGroupItem;
class TParameterInfoList;
class TQuaMinMaxList;
class TVuskClient;
struct TParameterInfo;
namespace bkv::controls {
class TBrakvelComboBox;
class TBrakvelLabel;
namespace grids {
class TBrakvelListGrid;
}
} // namespace bkv::controls

// The meta-data dialog of the selected parameters: the user levels that may read and write them,
// their own limits (per quantity for variant parameters) and their view unit, kept by the server
// per parameter of a group definition on a terminal, for all its instances or for the selected
// groups' own. Nothing is written while the dialog is open; OK writes what changed, and a
// property the server did not store is reported once afterwards.
class TEditMetaDataControl : public BrakvelControls::TBrakvelControl {
public:
    // The limits and the view unit written are those of users of this level.
    static constexpr std::uint16_t LimitLevel = 30;
    static constexpr int DialogWidth = 550;
    static constexpr int DialogHeight = 410;
    static constexpr rtl::TColor AcceptedColor = 0xFFFFFF;
    static constexpr rtl::TColor RejectedColor = 0x8080FF;

    // The selection is borrowed: the caller keeps it until the dialog is over.
    TEditMetaDataControl(TParameterInfoList* parameters, TVuskClient* session);
    ~TEditMetaDataControl() override;

    // ---- the run ----
    // Builds into a UI host placed in `panel`, shows the dialog modally and saves on OK. The
    // caller frees this control before the panel, which holds its host.
    void ShowDialog(THostedPanel& panel);
    void BuildLayout();
    void Save();
    TBox* AddRow(const QString& caption, BrakvelControls::TBrakvelControl* control);
    bool AllSameGroupDefinition() const;

    // ---- the server's meta-data ----
    QString ReadParLevel(const TParameterInfo& item, bool allInstances, const QString& name) const;
    void WriteParLevel(std::uint32_t terminal, std::uint32_t groupDefinition, const QString& value,
                       std::uint16_t subKey, std::uint32_t parId);
    void ClearLimit(int kind, std::uint16_t subKey, std::uint16_t quantityID, const TDefParameter& definition,
                    const TImplScadaGroupItem& group);
    void WriteLimit(int kind, std::uint16_t subKey, double value, std::uint16_t quantityID,
                    const TDefParameter& definition, const TImplScadaGroupItem& group);

    // ---- events ----
    void cboUnitChange(rtl::TObject* sender);
    void labLimitChange(rtl::TObject* sender);

    // ---- controls and state ----
    bkv::controls::TBrakvelComboBox* cboReadLevel = nullptr;
    bkv::controls::TBrakvelComboBox* cboWriteLevel = nullptr;
    std::unique_ptr<QMenu> mnuQuantities;
    bkv::controls::grids::TBrakvelListGrid* grdQuantities = nullptr;
    std::uint8_t FLevels[2] = {0, 0}; // read, write
    bkv::controls::TBrakvelComboBox* cboScope = nullptr;
    bkv::controls::TBrakvelComboBox* cboUnit = nullptr;
    int FScopeIndex = 0;
    bkv::controls::TBrakvelLabel* labMin = nullptr;
    bkv::controls::TBrakvelLabel* labMax = nullptr;
    TfrmModal* FModalForm = nullptr;
    bool FLevelAllInstances = false;
    double FMin = 0;
    double FMax = 0;
    double FLoadedMin = 0;
    double FLoadedMax = 0;
    TParameterInfoList* FParameters = nullptr;
    std::unique_ptr<TQuaMinMaxList> FQuantities;
    TVuskClient* FSession = nullptr;
    bkv::controls::TBrakvelLabel* labDevice = nullptr;
    bkv::controls::TBrakvelLabel* labGroup = nullptr;
    bkv::controls::TBrakvelLabel* labParameter = nullptr;
    // The view unit the dialog opened with (0: none); an unchanged choice stays as stored.
    std::int32_t FLoadedUnitID = 0;

    // The level name: the texts of the user levels up to 50, "level: " and the number above.
    static QString LevelName(std::uint32_t level);

private:
    void AddInformationRows();
    void AddScopeRow();
    void FillLevelChoices(const TDefParameter& definition);
    void AddQuantityGrid(const TDefParameter& definition, TImplScadaGroupItem* group);
    void AddSimpleLimits(const TDefParameter& definition, TImplScadaGroupItem* group);
    bkv::controls::TBrakvelLabel* AddLimitLabel(int rowTextID, double value, std::int32_t tabOrder);
    void LoadStoredLevels();

    // The level an item gets from a level choice: a "Standaard" entry stands for that item's own
    // definition level; -1 when the choice has no selection.
    int ChosenLevel(const bkv::controls::TBrakvelComboBox* box, bool write, const TDefParameter& definition) const;
    void SaveLevels();
    void SaveSimpleLimits();
    void SaveQuantityLimits();
    // Sets or clears one property; clearing one that is not stored asks nothing of the server.
    void StoreProperty(std::uint32_t terminal, std::uint32_t groupDefinition, std::uint32_t parId,
                       std::uint16_t subKey, const QString& name, const QString& value);

    bool FStoreFailed = false;
};

// The definition's own read (low byte) and write (high byte) levels; a read-only definition's
// write level is 0xFF, which no user reaches.
std::uint16_t DefinitionLevels(const TDefParameter& definition);
