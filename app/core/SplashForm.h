#pragma once
#include <QDialog>

class QLabel;
class QTimer;

// The borderless form with the logo, the product name and the program version: shown while the
// program starts (it closes itself 2,500 ms after its timer is started) and, modally, as the
// About box with two more lines. Whoever creates it owns it: the start-up splash has itself
// deleted when it closes, the About box is deleted by the command that shows it.
class TSplashForm : public QDialog {
public:
    explicit TSplashForm(QWidget* owner = nullptr);
    ~TSplashForm() override;

    QTimer* Timer1;
    QLabel* imgLogo2;
    QLabel* labVersion;
    QLabel* Label1;
    QLabel* labExeDate;
    QLabel* labVersionSysDB;

    // "prefix major.minor" (never the release part).
    void SetVersionPrefix(const QString& prefix);
    void SetDetailsVisible(bool visible);
    void SetSysDBText(const QString& text);
    void SetExeDateText(const QString& text);

    // "Version: major.minor", then ".release" when the release is not 0.
    static QString VersionCaption(std::uint16_t major, std::uint16_t minor, std::uint16_t release);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    void FormCreate();
    void Timer1Timer();
    void imgLogoClick();
    QLabel* NewLabel(int left, int top, int width, int height, int pixelSize, bool rightJustified);
};

// The start-up splash form while it exists (the About command replaces it).
extern TSplashForm* SplashForm;
