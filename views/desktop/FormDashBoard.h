#pragma once
#include "app/core/MessageForm.h"

#include <QWidget>
#include <cstdint>
#include <memory>

namespace rtl {
class TObject;
}
class TBox;
class TBrakvelRaster;
class TVuskClient;
namespace BrakvelControls {
class TBrakvelControl;
class TBrakvelUIHost;
} // namespace BrakvelControls
namespace bkv::controls {
class TBrakvelImage;
class TBrakvelLabel;
class TBrakvelOptionsButton;
} // namespace bkv::controls

// The dashboard page (view 5): the climate application's raster of cells over a light logo, the
// text "Wait for data" until a server comes online, and an arrow strip at the left edge that folds
// the main window's explorer panel away and back. It stays open until the main window announces
// that it closes.
class TfrmDashBoard : public QWidget, public IMessageForm {
public:
    static constexpr std::int32_t DashboardViewID = 5;

    explicit TfrmDashBoard(QObject* owner);
    ~TfrmDashBoard() override;

    sys::MessageTarget& Messages() override { return messages; }

    bool ClosingAllowed = false;
    bkv::controls::TBrakvelImage* LogoImage = nullptr;
    bkv::controls::TBrakvelOptionsButton* ExplorerButton = nullptr;
    std::unique_ptr<BrakvelControls::TBrakvelControl> RootControl;
    bkv::controls::TBrakvelLabel* WaitLabel = nullptr;
    BrakvelControls::TBrakvelUIHost* UIHost = nullptr;
    TBrakvelRaster* Raster = nullptr;
    bool ExplorerShown = false;

    // ---- handlers ----
    bool FormCloseQuery();
    void FormClose();
    void FormResize();
    void SetExplorerArrow(bool open);
    void ExplorerButtonClick(rtl::TObject* sender = nullptr);
    void TranslateTexts();
    void SetLocked(bool locked, std::int32_t activeViewID);
    void AttachSession(TVuskClient* session, bool online);
    // Builds and shows the tiles of every ready session anew, as for a session that came online.
    void RebuildTiles();
    static void OnCoreEvent(void* data, std::uint32_t source, std::uint8_t channel, std::uint8_t code,
                            std::intptr_t argument);

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void FormCreate();
    sys::LResult WndProc(unsigned message, sys::WParam wParam, sys::LParam lParam);
    void ShowArrow(const char* name);
    bool ExplorerButtonShowing() const;
    void TellExplorerPanel(bool shown);

    sys::MessageTarget messages;
};

// Registers the dashboard (5) in the view registry.
void RegisterDashboardView();
