#pragma once
#include "app/core/MessageForm.h"

#include <QDialog>
#include <QPointer>
#include <cstdint>
#include <vector>

class QFrame;
class QLabel;
class QTabWidget;
class QWidget;
class TVuskButton;
class TVuskSimpleMenu;

// The properties dialog (view 17): hosts one settings panel of another view under a logo header
// and turns the panel's pages into a one-line page menu, with a Close button that asks the panel
// first. The caller hands the panel over (WM_APP+415), may pass data on (WM_APP+417), shows the
// dialog modally and frees panel and dialog afterwards.
class TfrmProperties : public QDialog, public IMessageForm {
public:
    static constexpr std::int32_t PropertiesViewID = 17;

    explicit TfrmProperties(QObject* owner);
    ~TfrmProperties() override;

    sys::MessageTarget& Messages() override { return messages; }

    // The hosted panel's top below the page menu for a text height of the dialog's font.
    static int PagesPanelTop(int textHeight);

    // ---- components ----
    QWidget* panCaption = nullptr;
    QLabel* imgLogo = nullptr;
    TVuskSimpleMenu* mnuPages = nullptr;
    QWidget* panHeader = nullptr;
    TVuskButton* cmdClose = nullptr;
    QFrame* Shape1 = nullptr;

    QWidget* HostedView() const;
    QTabWidget* HostedPages() const;

    // ---- handlers ----
    void HostView(QWidget* panel, std::intptr_t mode);
    void BuildPagesMenu();
    void cmdCloseClick();
    void mnuPagesClick(QWidget* sender = nullptr);
    static void OnCoreEvent(void* data, std::uint32_t source, std::uint8_t channel, std::uint8_t code,
                            std::intptr_t argument);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void FormCreate();
    // The close bar at the bottom and the hosted panel between the page menu and the bar.
    void PlaceParts();
    sys::LResult WndProc(unsigned message, sys::WParam wParam, sys::LParam lParam);

    sys::MessageTarget messages;
    QPointer<QWidget> hostedView;
    QPointer<QTabWidget> hostedPages;
    int hostedTop = 0;
    // The page of each page-menu entry.
    std::vector<QPointer<QWidget>> menuPages;
};

// Registers the properties dialog (17) in the view registry.
void RegisterPropertiesView();
