#pragma once
#include "app/core/MessageForm.h"
#include "controls/VuskDrawGrid.h"

#include <QWidget>
#include <cstdint>
#include <memory>

class QAction;
class QMenu;
class TConnectionsInfoList;
class TParMetaDataInfoList;
class TSitesInfoList;
class TSrvNamedRefsInfoList;
class TVuskClient;
class TVuskSimpleMenu;

// A page of the system set-up window (frame 116) that shows four of a server's tables as raw
// rows for the service engineer: the connections, the parameter metadata, the sites and the
// named references, as far as the server's version knows them. Rows are added, edited and
// deleted in place; a popup tests the named-property access of a metadata row.
class TfrmSystemTables : public QWidget, public IMessageForm {
public:
    static constexpr std::int32_t FrameViewID = 116;
    static constexpr int TableConnections = 2;
    static constexpr int TableParMetaData = 3;
    static constexpr int TableSites = 4;
    static constexpr int TableNamedRefs = 5;

    explicit TfrmSystemTables(QObject* owner);
    ~TfrmSystemTables() override;

    sys::MessageTarget& Messages() override { return messages; }

    // ---- components ----
    QWidget* panMenu = nullptr;
    TVuskSimpleMenu* mnuMenu = nullptr;
    QWidget* panGrids = nullptr;
    TVuskDrawGrid* grdParMetaData = nullptr;
    TVuskDrawGrid* grdConnections = nullptr;
    TVuskDrawGrid* grdSites = nullptr;
    TVuskDrawGrid* grdNamedRefs = nullptr;
    QMenu* TntPopupMenu1 = nullptr;
    QAction* TestGetProperty1 = nullptr;
    QAction* TestSetProperty1 = nullptr;

    // ---- state ----
    std::unique_ptr<TConnectionsInfoList> ConnectionsList;
    TVuskClient* Session = nullptr;
    std::intptr_t SetupEntry = 0;
    int ShownTable = 0;
    std::unique_ptr<TSrvNamedRefsInfoList> NamedRefsList;
    std::unique_ptr<TParMetaDataInfoList> ParMetaDataList;
    std::unique_ptr<TSitesInfoList> SitesList;

    void BindSession(std::intptr_t setupEntry);
    void ShowTable(int table);
    void mnuMenuClick(QWidget* sender = nullptr);
    void grdParMetaDataGetBoundText(QWidget* sender, TVuskColumn* column, void* ptr, QString& text);
    void grdParMetaDataSetBoundEditText(QWidget* sender, TVuskColumn* column, void* ptr, const QString& text);
    void grdParMetaDataCanEdit(QWidget* sender, TVuskColumn* column, void* ptr, bool& allow);
    void grdParMetaDataBoundDrawCell(QWidget* sender, TVuskColumn* column, void* ptr, ui::TCanvas& canvas,
                                     rtl::TRect& rect, TVuskGridDrawState state, bool& defaultDraw);
    void grdConnectionsGetBoundText(QWidget* sender, TVuskColumn* column, void* ptr, QString& text);
    void grdConnectionsCanEdit(QWidget* sender, TVuskColumn* column, void* ptr, bool& allow);
    void grdSitesGetBoundText(QWidget* sender, TVuskColumn* column, void* ptr, QString& text);
    void grdSitesSetBoundEditText(QWidget* sender, TVuskColumn* column, void* ptr, const QString& text);
    void grdNamedRefsGetBoundText(QWidget* sender, TVuskColumn* column, void* ptr, QString& text);
    void grdNamedRefsSetBoundEditText(QWidget* sender, TVuskColumn* column, void* ptr, const QString& text);
    void TestGetProperty1Click();
    void TestSetProperty1Click();
    // The table number of a menu entry, 0 for none.
    int TableOfItem(int index) const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    TVuskDrawGrid* MakeGrid(const char* name, std::int32_t inviteTextID);
    TVuskDrawGrid* GridOf(int table) const;
    sys::LResult WndProc(unsigned message, sys::WParam wParam, sys::LParam lParam);

    sys::MessageTarget messages;
};
