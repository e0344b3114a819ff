#pragma once
#include "defeditor/model/BrakvelExDrawGridList.h"
#include "defeditor/model/FlaggedRow.h"
#include "defeditor/model/UnitsInfoList.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

class TDefQuantity;

// The quantities grid: every quantity of the definitions with its caption and memo per
// language, its system and view unit and its standard range, which is stored in the system unit
// and shown and edited in the view unit. Visible quantities whose system unit is gone are marked.
class TQuantsInfoList : public TBrakvelExDrawGridList {
public:
    static constexpr std::uint8_t NoSystemUnitMark = 0x40;

    TQuantsInfoList(TVuskDrawGrid* grid, IDefinitionsEditor* editor);

    TFlaggedRow* QuantityRow(int index) const { return static_cast<TFlaggedRow*>(Get(index)); }
    static TDefQuantity& QuantityOf(const TRecordRow& row);

    void Refresh() override;
    void GetCellText(int columnID, const TFlaggedRow& row, QString& text, bool edit) const;
    // The units of the row's quantity for the unit columns (6, 11); the view unit column of the
    // temperature quantity first offers the user's own unit (-1).
    std::vector<TPickItem> PickItems(int columnID, const TFlaggedRow& row) const;
    void SetCellText(int columnID, TFlaggedRow* row, const QString& text, std::optional<std::int64_t> picked = {});
    bool CanEditCell(const TFlaggedRow* row, int columnID) const;

    bool PostItem(void* item) override;
    bool DeleteItem(void* item) override;
    // The captions and memos typed into a row stay in it when its edit is cancelled, until the
    // rows are rebuilt; only the record goes back.
    void CopyLanguageTexts(TLanguageTexts&, const TLanguageTexts&) const override {}
    void MarkRows();

protected:
    TBaseTableList* RecordTable() const override;
    TBaseRecordItem* CreateRecord() const override;
    TTextFields TextFields(TBaseListItem& record) const override;
    TRecordRow* CreateRow() const override { return new TFlaggedRow; }

private:
    int CompareRows(void* a, void* b);
    QString LimitText(const TDefQuantity& quantity, double limit, bool edit) const;
    void StoreLimit(TDefQuantity& quantity, double& limit, const QString& text) const;
    bool PostTexts(TFlaggedRow& row);
};
