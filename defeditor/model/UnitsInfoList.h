#pragma once
#include "defeditor/model/BrakvelExDrawGridList.h"
#include "defeditor/model/FlaggedRow.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class TDefUnit;

// A row of the units grid: its unit and how many parameter definitions use it.
struct TUnitRow : TFlaggedRow {
    std::int32_t UseCountSystem = 0;
    std::int32_t UseCountView = 0;
};

// One entry of a drop-down list of the editor's grids: its text and the value it stands for.
struct TPickItem {
    QString Text;
    std::int64_t Value = 0;
};

// The units grid: every unit of the definitions with its caption per language, its conversion
// into its quantity's system unit (factor and bias, with a worked example), prefixes, format,
// type, picture and how many parameter definitions show or store values in it. Units of a
// quantity whose factor is 0 are marked: their values cannot be converted.
class TUnitsInfoList : public TBrakvelExDrawGridList {
public:
    static constexpr std::uint8_t NoFactorMark = 0x20;
    static constexpr std::int32_t SelectorQuantity = 59;
    static constexpr std::int32_t TemperatureQuantity = 43;

    TUnitsInfoList(TVuskDrawGrid* grid, IDefinitionsEditor* editor);

    // The texts of the four placements of a unit text (default, none, left, right), shared by
    // every unit list; empty until loaded.
    static std::array<QString, 4> PositionNames;
    static void LoadPositionNames();

    // The window's number text of a factor; the general number form when not set.
    std::function<QString(double)> FormatFactorText;

    TUnitRow* UnitRow(int index) const { return static_cast<TUnitRow*>(Get(index)); }
    static TDefUnit& UnitOf(const TRecordRow& row);

    void Refresh() override;
    // The browse text (`edit` false) or the text the in-place editor starts with.
    void GetCellText(int columnID, const TUnitRow& row, QString& text, bool edit) const;
    // The entries of a column's drop-down list: placements (2), quantities (4), formats (9),
    // types (10) and prefixes (8, each valued by its bit).
    std::vector<TPickItem> PickItems(int columnID) const;
    // Stores an edited cell into the row's record; `picked` is the value of the picked entry
    // (for the prefixes the bits of all ticked entries). The database sees it when posted.
    void SetCellText(int columnID, TUnitRow* row, const QString& text, std::optional<std::int64_t> picked = {});
    bool CanEditCell(const TUnitRow* row, int columnID) const;

    bool EditItem(void* item) override;
    void CancelItem(void* item) override;
    bool PostItem(void* item) override;
    bool DeleteItem(void* item) override;
    void ReloadLanguage(int slot) override;
    void CopyLanguageTexts(TLanguageTexts& destination, const TLanguageTexts& source) const override;

    // Removes every translation of the row's unit (asked first), texts and unit in one
    // transaction; false for a unit without them, on No, or when either write failed (said, and
    // nothing changed).
    bool DeleteTranslations(TUnitRow* row);
    void MarkRows();
    // The worked conversion of the unit into its quantity's system unit and back; empty when it
    // converts nothing.
    QString ExampleText(const TDefUnit& unit) const;

protected:
    TBaseTableList* RecordTable() const override;
    TBaseRecordItem* CreateRecord() const override;
    TTextFields TextFields(TBaseListItem& record) const override;
    TRecordRow* CreateRow() const override { return new TUnitRow; }
    void LoadLanguage(TRecordRow& row, int slot) const override;

private:
    int CompareRows(void* a, void* b);
    void CountUses();
    QString FactorText(double value) const;
    QString FactorCellText(const TDefUnit& unit) const;
    bool PostTexts(TUnitRow& row);
};

// The letters of the prefixes a unit may take, in ascending bit order, trimmed.
QString UnitPrefixLetters(std::uint32_t prefixes);
