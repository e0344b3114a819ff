#pragma once
#include "defeditor/model/BrakvelExDrawGridList.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class TDefQuantity;
class TDefUnit;
struct TQuantitySetting;

// A row of the quantity selector: a header that switches all rows of its kind, a quantity with
// its view unit and limits, or a parameter code.
struct TQuantitySelectorItem : TRecordRow {
    enum : std::int32_t { HeaderRow = 0, QuantityRow = 1, ParCodeRow = 2 };
    static constexpr std::int32_t AllQuantitiesKey = 255;
    static constexpr std::int32_t AllParCodesKey = 1255;
    static constexpr std::int32_t ParCodeKeyBase = 1000;
    static constexpr std::uint8_t InvertedLimitsCheck = 2;

    std::uint8_t Marks = 0;
    std::uint8_t Checks = 0;
    std::int32_t Kind = HeaderRow;
    // 255 and 1255 for the headers, the QuantityID, or 1000 + the parameter code.
    std::int32_t Key = 0;
    bool Selected = false;
    QString Name;
    // In the quantity's system unit; both 0: no limits.
    double Maximum = 0.0;
    double Minimum = 0.0;
    TDefQuantity* Quantity = nullptr;
    TDefUnit* Unit = nullptr;
};

// The quantity selector of a variant parameter: every visible quantity and every enabled
// parameter code with a check box, a quantity also with a view unit and limits, one checked
// quantity as the default. It loads a parameter's selection into the rows and writes it back;
// nothing is stored in the database by the grid itself.
class TQuantitySelectorList : public TBrakvelExDrawGridList {
public:
    TQuantitySelectorList(TVuskDrawGrid* grid, IDefinitionsEditor* editor);
    ~TQuantitySelectorList() override;

    TQuantitySelectorItem* AllParCodesRow = nullptr;
    TQuantitySelectorItem* AllQuantitiesRow = nullptr;
    // Low 8 bits of the default quantity's key; 0: none.
    std::uint8_t DefaultKey = 0;

    TQuantitySelectorItem* GetItem(int index) const { return static_cast<TQuantitySelectorItem*>(Get(index)); }

    void Refresh() override { Fill(); }
    void Fill();
    void AddQuantityRow(TDefQuantity* quantity);
    bool IsRowChecked(const TQuantitySelectorItem* row) const;
    bool CanEditCell(int columnID, const TQuantitySelectorItem* row) const;
    void GetCellText(int columnID, const TQuantitySelectorItem& row, QString& text, bool forEdit) const;
    void SetCellText(int columnID, TQuantitySelectorItem& row, const QString& text);
    void SetRowSelected(TQuantitySelectorItem* row, bool value);
    void ToggleRow(TQuantitySelectorItem* row);
    // True when the default changed.
    bool SetDefault(TQuantitySelectorItem* row);
    std::uint8_t GetValidDefault() const;
    void LoadSelection(const std::vector<std::uint16_t>& selection, const std::vector<TQuantitySetting>& records,
                       std::uint16_t defaultQuantity);
    void SaveSelection(std::vector<std::uint16_t>& selection, std::vector<TQuantitySetting>& records,
                       std::uint16_t& defaultQuantity) const;
    void UpdateMarks(TQuantitySelectorItem& row) const;

    bool EditItem(void* item) override;
    void CancelItem(void* item) override;
    bool PostItem(void* item) override;
    bool NewItem(bool, int) override { return false; }
    bool DeleteItem(void*) override { return false; }

protected:
    TBaseTableList* RecordTable() const override { return nullptr; }
    TBaseRecordItem* CreateRecord() const override { return nullptr; }
    TTextFields TextFields(TBaseListItem&) const override { return {}; }
    void LoadLanguage(TRecordRow&, int) const override {}

private:
    TQuantitySelectorItem* AddRow(std::int32_t kind, std::int32_t key, const QString& name);
    // Sets a header's check from the rows of its kind; redraws it when that changed.
    void UpdateHeader(TQuantitySelectorItem* header, std::int32_t kind);
    // Reads a typed limit in the row's unit into the system unit; the stored value when unreadable.
    double ReadLimit(const TQuantitySelectorItem& row, const QString& text, double stored) const;

    std::unique_ptr<TQuantitySelectorItem> editCopy;
};
