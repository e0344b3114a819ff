/*
 * Drives a host window with synthetic Qt mouse and key events and records what its controls do
 * with them. HostFixture owns the host and the root control; Press, Release, Click and Move go
 * through Mouse, which points the cursor source at the event's position before sending it. Child
 * hangs more controls below the root, TestControl turns painting into a count and a colour, and
 * Recorder turns control events into one string that Take hands over and empties.
 */
#pragma once
#include "gfx/BrakvelControl.h"
#include "gfx/BrakvelUIHost.h"
#include "platform/ui/ScreenSources.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace BrakvelControls;

// A control that fills its content with one colour and counts its paints.
class TestControl : public TBrakvelControl {
public:
    explicit TestControl(TBox* parent, QColor fill = Qt::white) : TBrakvelControl(parent), fill(fill) {}
    void Paint(QPainter& g, const ui::Region& clip) override
    {
        ++paints;
        TBrakvelControl::Paint(g, clip);
    }
    void PaintContent(QPainter& g, const rtl::TRect&) override { g.fillRect(QRect(0, 0, GetWidth(), GetHeight()), fill); }
    int paints = 0;
    QColor fill;
};

// Writes down the events of named controls in the order they fire.
class Recorder : public rtl::TObject {
public:
    void Watch(TBrakvelControl* control, const std::string& name)
    {
        // The handlers find the name by sender in this map. Assigning them below replaces whatever
        // handlers the control had for these events.
        names[control] = name;
        control->OnMouseEnter = rtl::TNotifyEvent(this, &Recorder::Enter);
        control->OnMouseLeave = rtl::TNotifyEvent(this, &Recorder::Leave);
        control->OnEnter = rtl::TNotifyEvent(this, &Recorder::FocusIn);
        control->OnExit = rtl::TNotifyEvent(this, &Recorder::FocusOut);
        control->OnKeyDown = TKeyEvent(this, &Recorder::KeyDown);
        control->OnMouseDown = TMouseEvent(this, &Recorder::MouseDown);
        control->OnMouseUp = TMouseEvent(this, &Recorder::MouseUp);
    }
    void Enter(rtl::TObject* s) { log.push_back("enter " + names[s]); }
    void Leave(rtl::TObject* s) { log.push_back("leave " + names[s]); }
    void FocusIn(rtl::TObject* s) { log.push_back("focus " + names[s]); }
    void FocusOut(rtl::TObject* s) { log.push_back("exit " + names[s]); }
    void KeyDown(rtl::TObject* s, std::uint16_t&, ui::TShiftState) { log.push_back("key " + names[s]); }
    void MouseDown(rtl::TObject* s, ui::TMouseButton, ui::TShiftState, int x, int y)
    {
        log.push_back("down " + names[s] + " " + std::to_string(x) + "," + std::to_string(y));
    }
    void MouseUp(rtl::TObject* s, ui::TMouseButton, ui::TShiftState, int, int) { log.push_back("up " + names[s]); }
    std::string Take()
    {
        // Joins the entries with "; " and empties the log, so a call reports only what happened
        // since the one before; with no events it returns an empty string.
        std::string all;
        for (const std::string& entry : log)
            all += (all.empty() ? "" : "; ") + entry;
        log.clear();
        return all;
    }

    std::map<const rtl::TObject*, std::string> names;
    std::vector<std::string> log;
};

// A shown host of the given size over a root control; the cursor source follows the events sent.
struct HostFixture {
    HostFixture(int w, int h) : root(new TestControl(nullptr)), host(std::make_unique<TBrakvelUIHost>(nullptr, root))
    {
        host->resize(w, h);
        host->show();
        // Rendering once here means a test starts after the first paint.
        host->grab();
    }
    ~HostFixture()
    {
        // The host goes first, while the root it was given still exists.
        host.reset();
        delete root;
        // Drops the lambda set by Mouse, so the last point of this test does not linger as the
        // cursor position.
        ui::SetCursorPosSource({});
    }

    void Mouse(QEvent::Type type, QPoint p, Qt::MouseButton button, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        const QPoint global = host->mapToGlobal(p);
        // Captured by value, because the source is still asked after this call has returned.
        ui::SetCursorPosSource([global] { return global; });
        QMouseEvent event(type, p, global, button, buttons, modifiers);
        event.setTimestamp(++stamp);
        QApplication::sendEvent(host.get(), &event);
    }
    void Press(QPoint p, Qt::MouseButton b = Qt::LeftButton, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        // Qt counts the pressed button among the held ones on a press and no longer on a release,
        // hence b twice here and NoButton in Release.
        Mouse(QEvent::MouseButtonPress, p, b, b, m);
    }
    void Release(QPoint p, Qt::MouseButton b = Qt::LeftButton) { Mouse(QEvent::MouseButtonRelease, p, b, Qt::NoButton); }
    void Click(QPoint p, Qt::MouseButton b = Qt::LeftButton)
    {
        Press(p, b);
        Release(p, b);
    }
    void Move(QPoint p, Qt::MouseButtons held = Qt::NoButton) { Mouse(QEvent::MouseMove, p, Qt::NoButton, held); }
    void Key(QEvent::Type type, int key, Qt::KeyboardModifiers m = Qt::NoModifier, const QString& text = {})
    {
        QKeyEvent event(type, key, m, text);
        QApplication::sendEvent(host.get(), &event);
    }
    void Stroke(int key, Qt::KeyboardModifiers m = Qt::NoModifier, const QString& text = {})
    {
        Key(QEvent::KeyPress, key, m, text);
        Key(QEvent::KeyRelease, key, m, text);
    }
    QImage Picture() { return host->grab().toImage(); }

    TestControl* root;
    std::unique_ptr<TBrakvelUIHost> host;
    quint64 stamp = 0;
};

// Bounds are left, top, right and bottom in the parent's coordinates, so {10, 10, 60, 60} is a
// control 50 wide and 50 high.
inline TestControl* Child(TBox* parent, rtl::TRect bounds, QColor fill = Qt::white)
{
    auto* control = new TestControl(parent, fill);
    control->SetBounds(bounds);
    return control;
}
