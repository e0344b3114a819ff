#pragma once
#include <QWidget>

#include <cstdint>

class TVuskClient;
class TVuskSimpleMenu;

// The configuration page behind the set-up window's "Configuratie" button: a menu bar over an
// empty panel. Its two entries have no content yet; the page only keeps the window's session.
class TfrmDeviceConfig : public QWidget {
public:
    explicit TfrmDeviceConfig(QWidget* owner);
    ~TfrmDeviceConfig() override;

    void SetClient(TVuskClient* client);
    TVuskClient* Client() const { return FClient; }
    void mnuMenuClick(QWidget* sender);

    QWidget* panMenu = nullptr;
    TVuskSimpleMenu* mnuMenu = nullptr;
    QWidget* panFlash = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // The menu follows a language chosen while the page exists.
    static void OnApplicationEvent(void* data, std::uint32_t source, std::uint8_t channel, std::uint8_t code,
                                   std::intptr_t argument);

    TVuskClient* FClient = nullptr;
};
