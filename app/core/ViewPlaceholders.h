#pragma once
#include "app/core/MessageForm.h"
#include "app/core/ViewRegistry.h"

#include <QFrame>
#include <QString>
#include <QWidget>
#include <vector>

class QLabel;
class TNodeRecord;

// The registry's fields of every known view (captions, glyphs, tree images, wizard lines), set
// once at start-up before the view units register their classes.
void RegisterViewDescriptions();
// Gives every known id still without a class a stand-in class that says the view is not built.
void RegisterPlaceholderViews();
// The start-up list: descriptions, then each view unit's registration, then the stand-ins.
void RegisterAllViews();
// Whether the view of the id is registered and more than its stand-in.
bool IsViewBuilt(std::int32_t viewId);

// Stand-in for a form: an MDI child showing its caption and that it is not built yet.
class TPlaceholderForm : public QWidget, public IMessageForm {
public:
    TPlaceholderForm(QObject* owner, std::int32_t viewId, const QString& caption);
    ~TPlaceholderForm() override;
    sys::MessageTarget& Messages() override { return messages; }
    std::int32_t ViewID() const { return viewId; }

protected:
    virtual sys::LResult WndProc(unsigned message, sys::WParam wParam, sys::LParam lParam);
    // A change of language retitles the window.
    static void OnCoreEvent(void* data, std::uint32_t source, std::uint8_t channel, std::uint8_t code,
                            std::intptr_t argument);
    std::int32_t viewId;
    QLabel* captionLabel = nullptr;
    QLabel* notBuiltLabel = nullptr;

private:
    sys::MessageTarget messages;
};

// Stand-in for a frame (desktop frames, pages, panels): its caption and that it is not built; a
// wizard page handed a stored record shows that record's name instead of its caption.
class TPlaceholderFrame : public QFrame, public IMessageForm {
public:
    TPlaceholderFrame(QObject* owner, std::int32_t viewId, const QString& caption);
    sys::MessageTarget& Messages() override { return messages; }
    std::int32_t ViewID() const { return viewId; }

private:
    void ShowRecordName(const TNodeRecord& record);

    std::int32_t viewId;
    QLabel* captionLabel = nullptr;
    sys::MessageTarget messages;
};

// Stand-in for a control application: its editor is a stand-in form.
class TPlaceholderSingleton : public IViewerSingleton {
public:
    explicit TPlaceholderSingleton(QString name) : name(std::move(name)) {}
    void Execute(TVuskClient* session) override;
    const QString& Name() const { return name; }

private:
    QString name;
};
