#pragma once
#include <QWidget>

class QLabel;
class TVuskClient;
class TVuskSimpleMenu;

// The manual page behind the set-up window's "Handleiding" button: four pages of a device manual,
// chosen from the menu bar and shown as pictures, the same for every device.
class TfrmDeviceManual : public QWidget {
public:
    explicit TfrmDeviceManual(QWidget* owner);

    void SetClient(TVuskClient* client);
    TVuskClient* Client() const { return FClient; }
    void mnuPageClick(QWidget* sender);

    QWidget* panMenu = nullptr;
    TVuskSimpleMenu* mnuPage = nullptr;
    QLabel* imgPage = nullptr;
    QLabel* imgTest1 = nullptr;
    QLabel* imgTest2 = nullptr;
    QLabel* imgTest3 = nullptr;
    QLabel* imgTest4 = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    TVuskClient* FClient = nullptr;
};
