#pragma once
#include "app/core/MessageForm.h"
#include "client/ListItemRef.h"

#include <QFrame>
#include <QPoint>
#include <QSize>
#include <cstdint>

class QImage;
class TFormsRecord;
class TVuskClient;

// The wall clock a desktop hosts (view 200): hour, minute and second hands over a dial picture,
// redrawn once a second. Of the desktop's view protocol it keeps the view record it is handed and
// tells its panel about mouse activity.
class TClockFrame : public QFrame, public IMessageForm {
public:
    static constexpr std::int32_t ClockViewID = 200;

    explicit TClockFrame(QObject* owner);
    ~TClockFrame() override;

    sys::MessageTarget& Messages() override { return messages; }

    // What the clock keeps of the last view record. The form record is counted while held, so a
    // record that the forms list or the desktop keeps outlives the clock.
    struct TViewData {
        TVuskClient* Session = nullptr;
        std::int32_t FormID = 0;
        TListItemRef<TFormsRecord> FormRecord;
        bool Held = false; // a record was taken
    };
    const TViewData& ViewData() const { return viewData; }

    // Where the hands end in a box of that size at that time of day.
    struct THands {
        QPoint Centre;
        int Radius = 0;
        int SecondLength = 0, MinuteLength = 0, HourLength = 0;
        QPoint Second, Minute, Hour;
    };
    static THands HandsAt(QSize box, int hour, int minute, int second);

    // ---- components ----
    QWidget* PaintBox1 = nullptr;
    void Timer1Timer();
    void PaintBox1Paint(QPainter& painter);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    sys::LResult WndProc(unsigned message, sys::WParam wParam, sys::LParam lParam);
    void TakeViewRecord(const struct TViewOpenRecord& record);
    void GeneralMouseDown();
    void GeneralMouseMove();

    sys::MessageTarget messages;
    TViewData viewData;
    const QImage* Dial = nullptr;
    std::uint32_t Timer1 = 0;
};

// Registers the clock (200) in the view registry.
void RegisterClockView();
