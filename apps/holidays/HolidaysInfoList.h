#pragma once
#include "controls/BrakvelCustomGrid.h"

#include <QColor>
#include <QPoint>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class QAction;
class QMenu;
class QPainter;
class TBox;
class THolidayRows;
class THolidaysListEx;
class TNotificationList;
class TScadaAppBaseTR;
class TSitesList;
namespace sys {
class Clipboard;
}
namespace bkv::controls {
class TBrakvelCalendar;
class TBrakvelComboBox;
namespace grids {
class TBrakvelListGrid;
}
} // namespace bkv::controls

// The holiday grid of the holiday dialog: serves the grid's rows from the editor's rows, edits
// them in place (name as text, site and days through their own editors in the cell, the yearly
// flag as a check box), marks rows for deletion and copies and pastes them. Nothing reaches the
// server before `Commit`.
class THolidaysInfoList {
public:
    enum TColumn { IndicatorColumn, NameColumn, SiteColumn, FromColumn, ToColumn, YearlyColumn, ColumnCount };

    // The grid lies in `parent` from `gridTop` down; the rows follow `holidays` and show the
    // names of `sites` (both may be null).
    THolidaysInfoList(TBox* parent, int gridTop, TScadaAppBaseTR* application, THolidaysListEx* holidays,
                      TSitesList* sites);
    ~THolidaysInfoList();
    THolidaysInfoList(const THolidaysInfoList&) = delete;
    THolidaysInfoList& operator=(const THolidaysInfoList&) = delete;

    // Posts every change; the number of rows the server refused (they keep their edits), or -1
    // when `userLevel` does not allow a commit and nothing was sent.
    int Commit(std::int32_t userLevel);
    void UpdateColumnCaptions();
    void HolidaysChanged(TNotificationList* list = nullptr);
    void SitesChanged(TNotificationList* list = nullptr);

    // ---- popup commands, on the row the menu was opened for ----
    void DeleteClick();
    void CopyClick();
    void PasteClick();

    // ---- grid events ----
    void GetBoundText(rtl::TObject* sender, bkv::controls::grids::TBrakvelColumn* column, void* rowObject,
                      QString& value, rtl::TColor& gradient);
    void CanBoundEdit(rtl::TObject* sender, bkv::controls::grids::TBrakvelColumn* column, void* rowObject, bool& allow);
    void GetBoundEditText(rtl::TObject* sender, bkv::controls::grids::TBrakvelColumn* column, void* rowObject,
                          QString& value, rtl::TColor& gradient);
    void SetBoundEditText(rtl::TObject* sender, bkv::controls::grids::TBrakvelColumn* column, void* rowObject,
                          const QString& value);
    void BoundDrawCell(rtl::TObject* sender, QPainter& g, bkv::controls::grids::TBrakvelColumn* column, void* rowObject,
                       rtl::TRect& rect, QColor& brush, bkv::controls::grids::TGridDrawState2 state,
                       bool& defaultDraw);
    void CheckboxToggle(rtl::TObject* sender, int col, int row);
    void AfterEditPost(rtl::TObject* sender, void* rowObject);
    void CanInsertRow(rtl::TObject* sender, int index, bool& allow);
    void EditInsert(rtl::TObject* sender, bool append, bool& canInsert);
    void EditStart(rtl::TObject* sender, void* rowObject);
    void EditCancel(rtl::TObject* sender, void* rowObject);
    void EditDelete(rtl::TObject* sender, void* rowObject, bool& canDelete);
    void ContextPopup(rtl::TObject* sender, QPoint& mousePos, int col, int row, bool& handled);

    // The text a cell shows; empty outside the rows.
    QString CellText(int column, int row) const;
    THolidayRows& Rows() { return *rows; }

    bkv::controls::grids::TBrakvelListGrid* Grid = nullptr;
    bkv::controls::TBrakvelCalendar* Calendar = nullptr;
    bkv::controls::TBrakvelComboBox* SiteEditor = nullptr;
    std::unique_ptr<QMenu> PopupMenu;
    QAction* DeleteItem = nullptr;
    QAction* CopyItem = nullptr;
    QAction* PasteItem = nullptr;
    // The program's clipboard unless a test gives its own.
    sys::Clipboard* Clipboard = nullptr;

private:
    QString Text(std::int32_t textID) const;
    int RowOf(const void* rowObject) const;
    // The grid's row list and row count after the rows changed, and a repaint.
    void SyncGrid();
    // The site or day editor was changed by the user: the grid takes it as an edit of its cell.
    void CellEditorChanged(rtl::TObject* sender);

    TScadaAppBaseTR* application = nullptr;
    THolidaysListEx* holidays = nullptr;
    TSitesList* sites = nullptr;
    std::unique_ptr<THolidayRows> rows;
    std::vector<void*> rowObjects;
    bool loadingEditor = false;
    int menuRow = -1;
};
