#pragma once
#include <QWidget>

class TVuskClient;
class TVuskSimpleMenu;

// The configuration page behind the set-up window's "Configuratie" button: a menu bar over an
// empty panel. Its two entries have no content yet; the page only keeps the window's session.
class TfrmDeviceConfig : public QWidget {
public:
    explicit TfrmDeviceConfig(QWidget* owner);

    void SetClient(TVuskClient* client);
    TVuskClient* Client() const { return FClient; }
    void mnuMenuClick(QWidget* sender);

    QWidget* panMenu = nullptr;
    TVuskSimpleMenu* mnuMenu = nullptr;
    QWidget* panFlash = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    TVuskClient* FClient = nullptr;
};
