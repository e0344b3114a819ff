// The location edits of the configuration page: a user of level 20 or more sets the current
// server's latitude and longitude.
#include "app/mainwindow/MainForm.h"

#include "app/core/EventChannels.h"
#include "client/VuskClient.h"
#include "platform/rtl/FloatFormat.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace {

constexpr std::int32_t LocationLevel = 20;
constexpr double LatitudeLimit = 90;
constexpr double LongitudeLimit = 180;

bool StoresLocation(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab;
}

// Hands an edit's key releases and its loss of focus to the window's handlers.
class TLocationEditWatcher : public QObject {
public:
    // The owner is the watched edit, which as QObject parent deletes the watcher along with
    // itself.
    TLocationEditWatcher(QObject* owner, std::function<void(int)> keyUp, std::function<void()> exit)
        : QObject(owner), keyUp(std::move(keyUp)), exit(std::move(exit))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyRelease)
            keyUp(static_cast<QKeyEvent*>(event)->key());
        else if (event->type() == QEvent::FocusOut)
            exit();
        // The watcher only listens: the event is passed on, so the edit still handles its own keys
        // and focus change.
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void(int)> keyUp;
    std::function<void()> exit;
};

} // namespace

void TfrmMain::WireLocationEdits()
{
    editLatitude1->installEventFilter(new TLocationEditWatcher(
        editLatitude1, [this](int key) { editLatitude1KeyUp(key); }, [this] { editLatitude1Exit(); }));
    editLongitude1->installEventFilter(new TLocationEditWatcher(
        editLongitude1, [this](int key) { editLongitude1KeyUp(key); }, [this] { editLongitude1Exit(); }));
}

void TfrmMain::editLatitude1KeyUp(int key)
{
    if (StoresLocation(key))
        StoreLocation(editLatitude1, LatitudeLimit, true);
}

void TfrmMain::editLongitude1KeyUp(int key)
{
    if (StoresLocation(key))
        StoreLocation(editLongitude1, LongitudeLimit, false);
}

void TfrmMain::editLatitude1Exit()
{
    // Leaving the edit counts as Return, so a value is also stored when the user clicks elsewhere.
    editLatitude1KeyUp(Qt::Key_Return);
}

void TfrmMain::editLongitude1Exit()
{
    editLongitude1KeyUp(Qt::Key_Return);
}

void TfrmMain::StoreLocation(QLineEdit* edit, double limit, bool latitude)
{
    TVuskClient* session = FActiveConnection;
    if (!session)
        return;
    // A reference, not a copy, so the last line shows what the session holds after the setter has
    // run.
    double& stored = latitude ? session->Latitude : session->Longitude;
    if (session->GetSessionLevel() >= LocationLevel) {
        double value = stored;
        // Text that does not parse falls back to the stored value, which then takes the same path
        // as a typed one. A number out of range, such as 95 for a latitude, fails 95 <= 90 and
        // sets nothing.
        if (!rtl::TryStrToFloat(edit->text(), value))
            value = stored;
        // Written so that a value that is no number fails the range too.
        if (value >= -limit && value <= limit) {
            if (latitude)
                session->SetLatitude(value);
            else
                session->SetLongitude(value);
            // Sent after each accepted value, even one equal to the old.
            NotifyEvent(0, 1, 4, 0);
        }
    }
    // Reached at every user level: a refused or unreadable entry, or one by a user below the
    // level, is replaced by the stored value. Without a session the text stays as typed.
    edit->setText(rtl::FloatToStr(stored));
}
