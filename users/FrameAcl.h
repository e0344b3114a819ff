#pragma once
#include "app/core/MessageForm.h"
#include "controls/VuskDrawGrid.h"
#include "controls/VuskDrawGridList.h"

#include <QString>
#include <QWidget>
#include <cstdint>
#include <memory>

class QAction;
class QImage;
class QLabel;
class QMenu;
class TAclInfoList;
class TVuskClient;
class TVuskComboBox;
struct TAclInfoItem;

// One right of the rights grid: its bit and its name.
struct TAuthItem {
    std::uint8_t Bit = 0;
    QString Name;
};

// The rows of the rights grid.
class TAuthList : public TVuskDrawGridList {
public:
    ~TAuthList() override;
    TAuthItem* GetRow(int index) const { return static_cast<TAuthItem*>(Get(index)); }

protected:
    void Notify(void* item, rtl::TListNotification action) override;
};

// A subject the access grid's subject pick list offers.
class TAclSubjectEntry : public rtl::TObject {
public:
    TAclSubjectEntry(char kind, std::uint32_t subject, bool flag) : Kind(kind), Subject(subject), Flag(flag) {}
    char Kind;
    std::uint32_t Subject;
    // A system group, or an OEM user.
    bool Flag;
};

// A choice of the apply-to pick list.
class TApplyToChoice : public rtl::TObject {
public:
    explicit TApplyToChoice(std::uint8_t index) : Index(index) {}
    std::uint8_t Index;
};

// The access rights of one protected object (frame 205, hosted by the properties dialog): one row
// per subject with its kind, name and apply-to level, and for the selected row its read, write
// and maintain rights as allow and deny check boxes. Rights inherited from the objects above
// show too; every change is written to the server's Acls table at once.
class TfrmAcl : public QWidget, public IMessageForm {
public:
    static constexpr std::int32_t FrameViewID = 205;

    explicit TfrmAcl(QObject* owner);
    ~TfrmAcl() override;

    sys::MessageTarget& Messages() override { return messages; }

    // ---- components ----
    QLabel* labHeader1 = nullptr;
    QLabel* labHeader2 = nullptr;
    QLabel* labHeader3 = nullptr;
    TVuskDrawGrid* grdAcls = nullptr;
    TVuskComboBox* cboFilter = nullptr;
    TVuskDrawGrid* grdAuthFlags = nullptr;
    TVuskComboBox* cboApplyToLevel = nullptr;
    QMenu* TntPopupMenu1 = nullptr;
    QAction* mnuShowOEMUsers = nullptr;

    // ---- state ----
    QString FHeaderText;
    std::uint32_t FAclIdAtLoad = 0;
    std::unique_ptr<TAclInfoList> FAclList;
    std::uint32_t FObjectKind = 0;
    std::unique_ptr<TAuthList> FAuthList;
    bool FRightsChanged = false;
    TAclInfoItem* FCurrentRow = nullptr;
    std::uint32_t FSavedAllow = 0;
    std::uint32_t FSavedDeny = 0;
    int FDownCol = -1;
    int FDownRow = -1;
    ui::TShiftState FDownShift;
    const QImage* FUserGrayGlyph = nullptr;
    const QImage* FUserGreenGlyph = nullptr;
    const QImage* FUserGroupGlyph = nullptr;
    const QImage* FSysGroupGlyph = nullptr;
    TVuskClient* FSession = nullptr;

    void SetClient(TVuskClient* session);
    void ReceiveObject(std::uint32_t kind, sys::LParam object);
    void UpdateRowCount();
    void UpdateHeader();
    void FillSubjectPickList();
    void CommitRights();
    bool Restricted() const;

    // ---- handlers ----
    void grdAclsSelectCell(QWidget* sender, int col, int row, bool& canSelect);
    void grdAclsGetBoundText(QWidget* sender, TVuskColumn* column, void* ptr, QString& text);
    void grdAclsKeyUp(QWidget* sender, std::uint16_t& key, ui::TShiftState shift);
    void grdAclsCanEdit(QWidget* sender, TVuskColumn* column, void* ptr, bool& allow);
    void grdAclsGetBoundEditText(QWidget* sender, TVuskColumn* column, void* ptr, QString& text);
    void grdAclsSetBoundEditText(QWidget* sender, TVuskColumn* column, void* ptr, const QString& text);
    void grdAclsAfterEditPost(QWidget* sender, void* ptr);
    void grdAclsMouseDown(QWidget* sender, ui::TMouseButton button, ui::TShiftState shift, int x, int y);
    void grdAclsMouseUp(QWidget* sender, ui::TMouseButton button, ui::TShiftState shift, int x, int y);
    void grdAclsDrawCell(QWidget* sender, int col, int row, rtl::TRect& rect, TVuskGridDrawState state);
    void grdAuthFlagsGetBoundText(QWidget* sender, TVuskColumn* column, void* ptr, QString& text);
    void grdAuthFlagsBoundDrawCell(QWidget* sender, TVuskColumn* column, void* ptr, ui::TCanvas& canvas,
                                   rtl::TRect& rect, TVuskGridDrawState state, bool& defaultDraw);
    void grdAuthFlagsCanEdit(QWidget* sender, TVuskColumn* column, void* ptr, bool& allow);
    void grdAuthFlagsEditPost(QWidget* sender, bool& handled, void* ptr);
    void grdAuthFlagsExit(QWidget* sender);
    void grdAuthFlagsMouseDown(QWidget* sender, ui::TMouseButton button, ui::TShiftState shift, int x, int y);
    void grdAuthFlagsMouseUp(QWidget* sender, ui::TMouseButton button, ui::TShiftState shift, int x, int y);
    void cboApplyToLevelClick();
    void mnuShowOEMUsersClick();
    void TntPopupMenu1Popup();
    void PickListDrawItem(QWidget* control, int index, const rtl::TRect& rect, unsigned state);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void BuildGrids();
    void InvalidateRightCells();
    void ClearSubjectEntries();
    // The shown masks of the current row go back to those it had when it became current.
    void RestoreSavedMasks();
    sys::LResult WndProc(unsigned message, sys::WParam wParam, sys::LParam lParam);

    sys::MessageTarget messages;
};
