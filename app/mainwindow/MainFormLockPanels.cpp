// The window's lock components: the four "locked" labels with the hint under them, the
// prepare-lock panel, the unlock panel's frame and the lock commands of the user menus.
#include "app/mainwindow/MainForm.h"

#include "app/core/ComponentTranslation.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>

namespace {

// Builds the widgets for locking the station once and keeps them in members of the window.
// Captions are not written here: a component gets a text number through SetComponentTag, and the
// number 0 leaves a label untagged. The panels start hidden, and their children are shown and
// destroyed with them. Both lock commands end in mnuToggleLockClick. BuildUserMenu has to run
// before BuildLoginPopup, which puts mnuLock into its pop-up.
constexpr QColor UnlockBackground(119, 114, 99);
constexpr QColor LockedLabelColour(228, 228, 228);
constexpr QColor LockHintColour(96, 96, 96);
constexpr int LockHintText = 213;

void Name(QObject* object, const char* name)
{
    object->setObjectName(QString::fromLatin1(name));
}

// Changes one colour in a copy of the widget's palette, so its other colours stay. Without
// auto-fill a plain child widget would not paint that colour and its parent would show through.
void Fill(QWidget* widget, const QColor& colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

// A textId of 0 is for labels without a fixed caption, such as labPrepLockMsg and
// labUnlockFullname; their callers set a width instead.
QLabel* PlacedLabel(QWidget* parent, const char* name, int textId, int x, int y)
{
    auto* label = new QLabel(parent);
    Name(label, name);
    if (textId != 0)
        SetComponentTag(label, textId);
    label->move(x, y);
    return label;
}

QLineEdit* PlacedEdit(QWidget* parent, const char* name, int x, int y, int width, bool password)
{
    auto* edit = new QLineEdit(parent);
    Name(edit, name);
    edit->setGeometry(x, y, width, 21);
    if (password)
        edit->setEchoMode(QLineEdit::Password);
    return edit;
}

} // namespace

void TfrmMain::BuildLockPanels()
{
    // Names count from 1 and the arrays from 0: panIsLocked[0] is called panIsLocked1.
    for (std::size_t i = 0; i < panIsLocked.size(); ++i) {
        auto* panel = new QWidget(this);
        panel->setObjectName(QStringLiteral("panIsLocked%1").arg(i + 1));
        panel->setFixedSize(374, 58);
        Fill(panel, Qt::white);
        auto* label = new QLabel(panel);
        label->setObjectName(QStringLiteral("labIsLocked%1").arg(i + 1));
        SetComponentTag(label, 163);
        label->setAlignment(Qt::AlignCenter);
        label->setGeometry(0, 0, 374, 58);
        QFont font(QStringLiteral("MS Sans Serif"));
        // Given in pixels, so the text keeps its height on screens of another resolution: 49 of
        // the panel's 58.
        font.setPixelSize(49);
        label->setFont(font);
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, LockedLabelColour);
        label->setPalette(palette);
        panIsLocked[i] = panel;
        labIsLocked[i] = label;
        // lblUsernameClick reads the hidden state of the first panel to decide whether the user
        // settings can be opened.
        panel->hide();
    }
    // A child of the window and not of a locked panel, so it has to be shown and hidden on its
    // own.
    labLockHint = new QLabel(this);
    Name(labLockHint, "labLockHint");
    SetComponentTag(labLockHint, LockHintText);
    labLockHint->setAlignment(Qt::AlignCenter);
    labLockHint->setWordWrap(true);
    Fill(labLockHint, Qt::white);
    QPalette hintPalette = labLockHint->palette();
    hintPalette.setColor(QPalette::WindowText, LockHintColour);
    labLockHint->setPalette(hintPalette);
    labLockHint->hide();

    panPrepLock = new QWidget(this);
    Name(panPrepLock, "panPrepLock");
    panPrepLock->resize(333, 139);
    Fill(panPrepLock, UnlockBackground);
    panPrepLockInner = new QWidget(panPrepLock);
    Name(panPrepLockInner, "panPrepLockInner");
    // Leaves a frame of the outer colour: 10 pixels left and right (10 + 313 + 10 = 333), 12 above
    // and 11 below.
    panPrepLockInner->setGeometry(10, 12, 313, 116);
    // Takes the window's own background, since a child otherwise inherits the colour just set on
    // the outer panel.
    Fill(panPrepLockInner, palette().color(QPalette::Window));
    labPrepLock = PlacedLabel(panPrepLockInner, "labPrepLock", 176, 4, 4);
    labNewPincode = PlacedLabel(panPrepLockInner, "labNewPincode", 180, 4, 29);
    // The new code is readable while typed; the old one below is masked.
    txtNewPincode = PlacedEdit(panPrepLockInner, "txtNewPincode", 195, 26, 73, false);
    labOldPincode = PlacedLabel(panPrepLockInner, "labOldPincode", 179, 4, 52);
    txtOldPincode = PlacedEdit(panPrepLockInner, "txtOldPincode", 195, 49, 73, true);
    labPrepLockMsg = PlacedLabel(panPrepLockInner, "labPrepLockMsg", 0, 4, 72);
    labPrepLockMsg->setFixedWidth(305);
    ProgressPrepLock = new QProgressBar(panPrepLockInner);
    Name(ProgressPrepLock, "ProgressPrepLock");
    // Covers the same place as txtNewPincode, from y 26, and the button below overlaps
    // txtOldPincode, so the edits and these two are not meant to be visible together.
    ProgressPrepLock->setGeometry(4, 26, 305, 17);
    ProgressPrepLock->setRange(0, 100);
    ProgressPrepLock->setTextVisible(false);
    btnPrepLockOk = new QPushButton(panPrepLockInner);
    Name(btnPrepLockOk, "btnPrepLockOk");
    SetComponentTag(btnPrepLockOk, 177);
    btnPrepLockOk->setGeometry(96, 52, 121, 25);
    connect(btnPrepLockOk, &QPushButton::clicked, this, [this] { btnPrepLockOkClick(); });
    panPrepLock->hide();

    panUnlock = new QWidget(this);
    Name(panUnlock, "panUnlock");
    // The width is the window's at this moment; no layout here makes the panel follow a later
    // resize.
    panUnlock->resize(width(), 400);
    Fill(panUnlock, UnlockBackground);
    imgLogoAnim = new QLabel(panUnlock);
    Name(imgLogoAnim, "imgLogoAnim");
    imgLogoAnim->setFixedSize(48, 48);
    // Hidden by itself, so showing panUnlock does not bring it up.
    imgLogoAnim->hide();
    panKeyBoard = new QWidget(panUnlock);
    Name(panKeyBoard, "panKeyBoard");
    panKeyBoard->setFixedSize(225, 345);
    Fill(panKeyBoard, Qt::white);
    labUnlockTitle = PlacedLabel(panKeyBoard, "labUnlockTitle", 167, 8, 6);
    labUnlockFullname = PlacedLabel(panKeyBoard, "labUnlockFullname", 0, 8, 26);
    labUnlockFullname->setFixedWidth(209);
    labByPassword = PlacedLabel(panKeyBoard, "labByPassword", 168, 8, 266);
    // Between the keys and the edit: room for the server's refusal in three lines.
    labByPassword->setFixedSize(209, 46);
    labByPassword->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    labByPassword->setWordWrap(true);
    // The label above ends at 266 + 46 = 312; the edit runs from 314 to 335, inside the panel's
    // 345.
    txtUnlockPassword = PlacedEdit(panKeyBoard, "txtUnlockPassword", 8, 314, 209, true);
    // Has to start hidden: lblUsernameClick opens no pop-up while this panel is not hidden.
    panUnlock->hide();
}

void TfrmMain::BuildUserMenu()
{
    mnuUser = TntMainMenu1->addMenu(QString());
    Name(mnuUser, "mnuUser");
    // The tag goes on the menu's action, because that is what carries the title in the menu bar.
    SetComponentTag(mnuUser->menuAction(), 125);
    mnuUserLock = mnuUser->addAction(QString());
    Name(mnuUserLock, "mnuUserLock");
    SetComponentTag(mnuUserLock, 145);
    connect(mnuUserLock, &QAction::triggered, this, [this] { mnuToggleLockClick(); });
    // The user-name menu places this item; it lives as long as the window.
    mnuLock = new QAction(this);
    Name(mnuLock, "mnuLock");
    SetComponentTag(mnuLock, 145);
    connect(mnuLock, &QAction::triggered, this, [this] { mnuToggleLockClick(); });
}
