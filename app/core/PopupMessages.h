#pragma once
#include "foundation/BrakvelTimers.h"
#include "foundation/TimeUtils.h"

#include <QString>
#include <QWidget>
#include <memory>
#include <vector>

// One message of the strip.
struct TPopupMsgItem {
    int Kind = 0; // 0 plain, 1 information, 2 warning, 3 error
    QString Text;
    QString Detail; // kept, never drawn
    int FullHeight = 0;
    int Height = 0;
    int Width = 0;
    int State = 1; // 1 appearing, 0 shown, -1 disappearing
    std::unique_ptr<EaseCurve> Curve;
    std::int32_t DisplayTimer = 0;
    std::int32_t TimerValue = 0; // the user value of its display timer
    bool Lasting = false;        // no display time: it goes when withdrawn or clicked away
    bool Wrapped = false;        // broken into lines to fit the main window
};

// The dark strip of short messages near the bottom centre of the main window (or of the modal
// host while that is the active form). Messages stack, stay 2.5 s (errors 7.5 s) and go by
// themselves; a click removes them all.
class TPopupMsgPanel : public QWidget {
public:
    static constexpr int AnimationValue = 1;
    static constexpr std::uint32_t AnimationInterval = 25;
    static constexpr int ModalGap = 120;
    static constexpr int MainFormGap = 222;

    explicit TPopupMsgPanel(QWidget* owner);
    ~TPopupMsgPanel() override;

    void AddMessage(const QString& text, int kind, const QString& detail);
    // A hint that stays while what it says holds, until withdrawn or clicked away.
    void AddLastingMessage(const QString& text, int kind);
    void WithdrawMessage(const QString& text);
    // Ends a message of any kind now, its display time or not: what it told no longer holds.
    void DismissMessage(const QString& text);
    TPopupMsgItem* FindMessage(const QString& text) const;
    void AnimateTo(int width);
    void ClearMessages();

    const std::vector<std::unique_ptr<TPopupMsgItem>>& Messages() const { return messages; }
    int TargetWidth() const { return targetWidth; }
    bool ModalFlag() const { return modalFlag; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void TimerCallback(std::int32_t timerID, std::int32_t value, std::int32_t flags);
    void DisplayTimeEnded(std::int32_t timerID, std::int32_t value);
    TPopupMsgItem* Placed(const QString& text, int kind, const QString& detail);
    void StartLeaving(TPopupMsgItem& item);
    void AnimationTick();
    TTimerCallback Callback() { return TTimerCallback(this, &TPopupMsgPanel::TimerCallback); }

    std::vector<std::unique_ptr<TPopupMsgItem>> messages;
    std::unique_ptr<EaseCurve> layoutCurve;
    int targetLeft = 0;
    int targetTop = 0;
    int targetWidth = 0;
    bool modalFlag = false;
    QRect startBounds;
    std::int32_t nextTimerValue = AnimationValue + 1;
};

// Adds a message to the one strip, made on the first message with the main form as its owner.
void ShowPopupMessage(const QString& text, int kind = 0, const QString& detail = {});
// Shows a hint that stays until `WithdrawPopupMessage` with the same text (or a click).
void ShowLastingPopupMessage(const QString& text, int kind);
void WithdrawPopupMessage(const QString& text);
// Takes a message away before its display time ends, once what it told no longer holds.
void DismissPopupMessage(const QString& text);
// The strip, or null before the first message.
TPopupMsgPanel* PopupStrip();
// A strip placed on a closing dialog goes back to the main form.
void PopupStripBackToMainForm();
