/*
 * Builds a fixed-size window out of absolutely placed labels on top of a logo picture. The
 * constructor makes the timer and the labels, sizes and centres the window, and calls FormCreate
 * last to fill in the version. The timer is only set up there: it begins to count when Timer1 is
 * started, and its timeout closes the form. A left click ends the form only while it is modal. The
 * global SplashForm is not set by the constructor, but the destructor clears it.
 */
#include "app/core/SplashForm.h"

#include "app/core/CoreGlobals.h"
#include "gfx/ResourceImages.h"

#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>

TSplashForm* SplashForm = nullptr;

namespace {

constexpr int LogoWidth = 611;
constexpr int LogoHeight = 344;
constexpr int CloseDelayMs = 2500;

} // namespace

TSplashForm::TSplashForm(QWidget* owner)
    : QDialog(owner, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("SplashForm"));
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(11);
    setFont(font);
    Timer1 = new QTimer(this);
    Timer1->setInterval(CloseDelayMs);
    Timer1->setSingleShot(true);
    Timer1->setTimerType(Qt::PreciseTimer);
    connect(Timer1, &QTimer::timeout, this, &TSplashForm::Timer1Timer);

    imgLogo2 = new QLabel(this);
    imgLogo2->setGeometry(0, 0, LogoWidth, LogoHeight);
    // Without the image the label stays blank, and the form still gets its full size from the
    // constants.
    if (const QImage* logo = GetResourceImage(QStringLiteral("SPLASH_LOGO"), 0, 0))
        imgLogo2->setPixmap(QPixmap::fromImage(*logo));
    // Siblings made later lie above earlier ones, so the text labels must be created after the
    // logo to be seen on it.
    labVersion = NewLabel(431, 239, 176, 18, 16, true);
    Label1 = NewLabel(8, 239, 127, 18, 16, false);
    Label1->setText(QStringLiteral("ZurArovo Viewer"));
    // Borderless, the box shows no caption; a task list still names it by its title.
    setWindowTitle(Label1->text());
    labExeDate = NewLabel(384, 221, 225, 18, 13, true);
    // Both detail lines start hidden and appear only through SetDetailsVisible; their texts can be
    // set before or after that.
    labExeDate->hide();
    labVersionSysDB = NewLabel(384, 205, 225, 16, 13, true);
    labVersionSysDB->hide();

    resize(LogoWidth, LogoHeight);
    // Centring needs the final size, so it follows the resize. On a 1920 by 1080 screen at the
    // origin, the centre (959, 539) less the form's own (305, 171) puts the corner at (654, 368).
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
    FormCreate();
}

TSplashForm::~TSplashForm()
{
    // Another instance may be the registered one, so the pointer is cleared only when it refers to
    // this form.
    if (SplashForm == this)
        SplashForm = nullptr;
}

QLabel* TSplashForm::NewLabel(int left, int top, int width, int height, int pixelSize, bool rightJustified)
{
    auto* label = new QLabel(this);
    label->setGeometry(left, top, width, height);
    QFont font(QStringLiteral("Arial"));
    // A size in pixels rather than points keeps the text fitting its fixed rectangle whatever the
    // screen's font scaling.
    font.setPixelSize(pixelSize);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: black; background: transparent;"));
    label->setAlignment((rightJustified ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    return label;
}

QString TSplashForm::VersionCaption(std::uint16_t major, std::uint16_t minor, std::uint16_t release)
{
    QString caption = QStringLiteral("Version: %1.%2").arg(major).arg(minor);
    if (release != 0)
        caption += QLatin1Char('.') + QString::number(release);
    return caption;
}

void TSplashForm::FormCreate()
{
    ProgramVersion = GetExeVersionInfo();
    resize(width() + 1, height());
    labVersion->setText(VersionCaption(ProgramVersion.Major, ProgramVersion.Minor, ProgramVersion.Release));
}

void TSplashForm::SetVersionPrefix(const QString& prefix)
{
    ProgramVersion = GetExeVersionInfo();
    resize(width() + 1, height());
    // The numbers are filled into the literal before the prefix is joined on, so a percent sign in
    // the prefix is not taken for a placeholder.
    labVersion->setText(prefix + QStringLiteral(" %1.%2").arg(ProgramVersion.Major).arg(ProgramVersion.Minor));
}

void TSplashForm::SetDetailsVisible(bool visible)
{
    labVersionSysDB->setVisible(visible);
    labExeDate->setVisible(visible);
}

void TSplashForm::SetSysDBText(const QString& text)
{
    labVersionSysDB->setText(text);
}

void TSplashForm::SetExeDateText(const QString& text)
{
    labExeDate->setText(text);
}

void TSplashForm::Timer1Timer()
{
    close();
}

void TSplashForm::imgLogoClick()
{
    // Ends a modal About box; the start-up splash is not modal and stays.
    if (isModal())
        done(QDialog::Accepted);
}

// A QLabel with plain text or a picture ignores mouse presses, so clicks on the logo and the texts
// arrive here as well.
void TSplashForm::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        imgLogoClick();
    QDialog::mousePressEvent(event);
}
