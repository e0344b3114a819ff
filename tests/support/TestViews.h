#pragma once
#include "app/core/MessageForm.h"
#include "app/core/ViewRegistry.h"

#include <QFrame>
#include <QString>
#include <QWidget>

class QLabel;
class TNodeRecord;

// The line every test view shows under its caption.
QString TestViewText();

// The views' descriptions, and for every described view or application the tests did not register
// a test view: suites that test the frame around the views open them without the views themselves.
void RegisterTestViews();

// A test form: an MDI child showing its caption, answering the view query with its id.
class TTestForm : public QWidget, public IMessageForm {
public:
    TTestForm(QObject* owner, std::int32_t viewId, const QString& caption);
    ~TTestForm() override;
    sys::MessageTarget& Messages() override { return messages; }
    std::int32_t ViewID() const { return viewId; }

protected:
    virtual sys::LResult WndProc(unsigned message, sys::WParam wParam, sys::LParam lParam);
    // A change of language retitles the window.
    static void OnCoreEvent(void* data, std::uint32_t source, std::uint8_t channel, std::uint8_t code,
                            std::intptr_t argument);
    std::int32_t viewId;
    QLabel* captionLabel = nullptr;

private:
    sys::MessageTarget messages;
};

// A test frame (desktop frames, pages, panels): its caption; a wizard page handed a stored record
// shows that record's name instead, and never lets its wizard finish.
class TTestFrame : public QFrame, public IMessageForm {
public:
    TTestFrame(QObject* owner, std::int32_t viewId, const QString& caption);
    sys::MessageTarget& Messages() override { return messages; }
    std::int32_t ViewID() const { return viewId; }

private:
    void ShowRecordName(const TNodeRecord& record);

    std::int32_t viewId;
    QLabel* captionLabel = nullptr;
    sys::MessageTarget messages;
};
