// The unlock keypad on the unlock panel and the pincode edits of the prepare-lock panel.
#include "app/mainwindow/MainForm.h"

#include "app/mainwindow/KeyWatcher.h"
#include "app/mainwindow/KeypadKey.h"
#include "app/mainwindow/MainFormCodes.h"

#include <QKeyEvent>
#include <QLineEdit>

#include <algorithm>

namespace {

// Digits beyond these only grow the number; the value stays within 32 bits.
constexpr int MaxKeypadDigits = 10;
constexpr int KeysLeft = 30;
constexpr int KeysTop = 55;
constexpr int KeyColumnStep = 60;
constexpr int KeyRowStep = 55;

// Row-major places of the keys: 1 2 3 / 4 5 6 / 7 8 9 / C 0 esc.
QPoint KeyPlace(int row, int column)
{
    // Pixels within the parent panel: row 3, column 1, the place of 0, gives x = 30 + 1 * 60 = 90
    // and y = 55 + 3 * 55 = 220.
    return {KeysLeft + column * KeyColumnStep, KeysTop + row * KeyRowStep};
}

} // namespace

void TfrmMain::BuildKeypad()
{
    for (int digit = 0; digit <= 9; ++digit) {
        auto* key = new TKeypadKey(QString::number(digit), panKeyBoard);
        key->setObjectName(QStringLiteral("shapeNo%1").arg(digit));
        // Digits 1 to 9 fill the upper three rows: 6 gives row (6 - 1) / 3 = 1 and column (6 - 1)
        // % 3 = 2. Zero does not fit that formula and is placed by hand between C and esc.
        key->move(digit == 0 ? KeyPlace(3, 1) : KeyPlace((digit - 1) / 3, (digit - 1) % 3));
        key->OnMouseDown = [this](QObject* sender) { shapeNoMouseDown(sender); };
        shapeNo[digit] = key;
    }
    shapeClear = new TKeypadKey(QStringLiteral("C"), panKeyBoard);
    shapeClear->setObjectName(QStringLiteral("shapeClear"));
    shapeClear->move(KeyPlace(3, 0));
    shapeClear->OnMouseDown = [this](QObject*) { shapeClearMouseDown(); };
    shapeEscape = new TKeypadKey(QStringLiteral("esc"), panKeyBoard);
    shapeEscape->setObjectName(QStringLiteral("shapeEscape"));
    shapeEscape->move(KeyPlace(3, 2));
    shapeEscape->OnMouseDown = [this](QObject*) { shapeEscapeMouseDown(); };
    int n = 2;
    for (TKeypadKey** shape : {&Shape2, &Shape3, &Shape4}) {
        *shape = new TKeypadKey(QString(), this);
        (*shape)->setObjectName(QStringLiteral("Shape%1").arg(n++));
        (*shape)->hide();
        (*shape)->OnMouseDown = [this](QObject* sender) { shapeNoMouseDown(sender); };
    }

    auto* newPincodeKeys = new TKeyWatcher(txtNewPincode);
    newPincodeKeys->OnKeyPress = [this](QKeyEvent* event) { return txtNewPincodeKeyPress(event); };
    (new TKeyWatcher(txtOldPincode))->OnKeyUp = [this](int key) { txtOldPincodeKeyUp(key); };
}

void TfrmMain::shapeNoMouseDown(QObject* sender)
{
    // The index in shapeNo is the digit, so the array must stay in digit order. Shape2 to Shape4
    // share this handler but are not in the array, so a press on them does nothing.
    const auto found = std::find(shapeNo.begin(), shapeNo.end(), sender);
    if (found != shapeNo.end())
        KeypadDigit(static_cast<int>(found - shapeNo.begin()), true);
}

void TfrmMain::shapeClearMouseDown()
{
    ClearKeypad();
}

void TfrmMain::ClearKeypad()
{
    // Number, count and text describe one entry and are reset together; a count left over would
    // shift the moment at which the next pincode is tried.
    FKeypadValue = 0;
    FKeypadDigits = 0;
    txtUnlockPassword->clear();
}

void TfrmMain::shapeEscapeMouseDown()
{
    panUnlock->hide();
}

void TfrmMain::KeypadDigit(int digit, bool show)
{
    if (FKeypadDigits >= MaxKeypadDigits)
        return;
    // The count is kept apart because the number loses leading zeros: 0, 0, 4, 2 leaves 42 with a
    // count of 4, from which "0042" is rebuilt below.
    FKeypadValue = FKeypadValue * 10 + static_cast<std::uint32_t>(digit);
    ++FKeypadDigits;
    if (show) {
        txtUnlockPassword->setText(txtUnlockPassword->text() + QString::number(digit));
        // Draws the new digit at once, before the unlock attempt below can hold up the event loop.
        txtUnlockPassword->repaint();
    }
    // Equality, not "at least": the attempt is made once, on the digit that completes the pincode,
    // and digits after it start no further one.
    if (FKeypadDigits != PincodeLength)
        return;
    // The leading zeros of the typed digits come back.
    const QString pincode = (QStringLiteral("0000") + QString::number(FKeypadValue)).right(PincodeLength);
    ShowWaitAnimation(true);
    UnlockWithCode(pincode, true);
}

bool TfrmMain::txtNewPincodeKeyPress(QKeyEvent* event)
{
    const QString text = event->text();
    // Backspace and keys without text, such as the arrows, go on to the edit; returning true would
    // swallow them.
    if (event->key() == Qt::Key_Backspace || text.isEmpty())
        return false;
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        btnPrepLockOkClick();
        return false;
    }
    if (event->key() == Qt::Key_Escape) {
        panPrepLock->hide();
        return false;
    }
    // The keypad's digits arrive as digits; every other character, letters included, is swallowed.
    const QChar c = text.front();
    // A digit passes until the edit holds a full pincode; the next one is swallowed.
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9') && text.size() == 1)
        return txtNewPincode->text().size() == PincodeLength;
    return true;
}

// No character is filtered here, since the user may prove himself with a password instead of the
// old pincode.
void TfrmMain::txtOldPincodeKeyUp(int key)
{
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        btnPrepLockOkClick();
    else if (key == Qt::Key_Escape)
        panPrepLock->hide();
}
