#pragma once
#include "app/core/MessageForm.h"
#include "controls/VuskDrawGrid.h"
#include "platform/rtl/RtlObject.h"

#include <QString>
#include <QWidget>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class QAction;
class QImage;
class QMenu;
class QMenuBar;
class TGroupsInfoList;
class TUsersInfoList;
class TVuskCalendar;
class TVuskCheckListBox;
class TVuskClient;
class TVuskSimpleMenu;
struct TUserRow;

// A level offered by the users grid's level pick lists; the picked entry carries it back.
class TUserLevelItem : public rtl::TObject {
public:
    std::uint16_t Level = 0;
};

// The users and user groups of one server session (view 24): two grids on the same place, one
// per tab, edited in place and posted to the server's tables; the drop-downs of the users grid
// (level lists, calendar, rights and group check lists) live hidden on the form.
class TfrmUserMgr : public QWidget, public IMessageForm {
public:
    static constexpr std::int32_t ViewID = 24;

    explicit TfrmUserMgr(QObject* owner);
    ~TfrmUserMgr() override;

    sys::MessageTarget& Messages() override { return messages; }

    // ---- components ----
    TVuskSimpleMenu* mnuSelectTab = nullptr;
    TVuskDrawGrid* grdUsers = nullptr;
    TVuskDrawGrid* grdGroups = nullptr;
    TVuskCheckListBox* lstOptions = nullptr;
    QWidget* panCalendar = nullptr;
    TVuskCalendar* VuskCalendar1 = nullptr;
    QMenuBar* TntMainMenu1 = nullptr;
    QMenu* mnuView = nullptr;
    QAction* mnuShowOEMInfo = nullptr;

    // ---- state ----
    TVuskClient* FSession = nullptr;
    bool FExporting = false;
    std::unique_ptr<TGroupsInfoList> FGroupsInfo;
    std::unique_ptr<TUsersInfoList> FUsersInfo;
    std::array<const QImage*, 5> FRightGlyphs{};
    const QImage* FLockImage = nullptr;
    const QImage* FLockRedImage = nullptr;
    std::array<QString, 3> FRightTexts;
    QString FGroupPrefix;
    QString FChatRightText;
    QString FMonitorRightText;

    // ---- the window (FormUserMgr.cpp) ----
    void SetSession(TVuskClient* session);
    void UpdateTabs();
    void UpdateOEMColumns();
    void CalendarDateSelected(QWidget* sender = nullptr);
    void mnuSelectTabClick(QWidget* sender = nullptr);
    // The main window's current user level; without a main window, the bound session's.
    std::int32_t CurrentUserLevel() const;
    // Whether the bound session may change users and groups now (right 1, level 10 or more);
    // says why not in an error popup.
    bool MayChange() const;

    // ---- the users grid (FormUserMgrUsersGrid.cpp) ----
    static QString UserLevelText(std::int32_t level);
    QString GetUserGroupsText(const TUserRow* row, QString text = {}) const;
    // A user is expired after the last valid day, and locked when disabled or expired.
    static bool IsExpired(const TUserRow* row);
    static bool IsLocked(const TUserRow* row);
    QString RightHint(int bit) const;
    void DrawRightButton(ui::TCanvas& canvas, const rtl::TRect& square, int bit, bool set) const;
    void grdUsersGetBoundText(QWidget* sender, TVuskColumn* column, void* ptr, QString& text);
    void grdUsersBoundDrawCell(QWidget* sender, TVuskColumn* column, void* ptr, ui::TCanvas& canvas,
                               rtl::TRect& rect, TVuskGridDrawState state, bool& defaultDraw);
    void grdUsersMouseMove(QWidget* sender, ui::TShiftState shift, int x, int y);
    void grdUsersMouseDown(QWidget* sender, ui::TMouseButton button, ui::TShiftState shift, int x, int y);
    void grdUsersCanEdit(QWidget* sender, TVuskColumn* column, void* ptr, bool& allow);
    void grdUsersGetBoundEditText(QWidget* sender, TVuskColumn* column, void* ptr, QString& text);
    void grdUsersSetBoundEditText(QWidget* sender, TVuskColumn* column, void* ptr, const QString& text);
    void grdUsersBtnClick(QWidget* sender, void* ptr, int index);
    void grdUsersKeyPress(QWidget* sender, QChar& key);
    void grdGroupsGetBoundText(QWidget* sender, TVuskColumn* column, void* ptr, QString& text);

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void FormCreate();
    void BuildUsersGrid();
    void BuildGroupsGrid();
    void BuildDropDowns();
    void BuildMenus();
    void FormResize();
    void FillGroupOptions(const TUserRow* row);
    void ApplyGroupOptions(TUserRow* row);
    sys::LResult WndProc(unsigned message, sys::WParam wParam, sys::LParam lParam);
    static void AppEvent(void* data, std::uint32_t source, std::uint8_t channel, std::uint8_t code,
                         std::intptr_t argument);

    std::array<TUserLevelItem, 6> levelItems;
    sys::MessageTarget messages;
};
