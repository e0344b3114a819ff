#include "definitionsui/ParMemoHintWindow.h"

#include "localdb/DefParameter.h"
#include "localdb/SysDB.h"
#include "localdb/TableMemos.h"

#include <QFontMetrics>
#include <QPainter>
#include <QToolTip>

namespace {

constexpr int MemoPointSize = 7;
constexpr int TextInset = 2;
constexpr int MemoOffset = 15;
constexpr int ExtraWidth = 6;
constexpr int ExtraHeight = 2;
// Word-wrapped, and an ampersand is an ampersand.
constexpr int TextFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;

QFont MemoFont()
{
    QFont font = QToolTip::font();
    font.setPointSize(MemoPointSize);
    return font;
}

// The memo the parameter names, empty when the loaded memos lack it.
QString MemoText(const TDefParameter& parameter)
{
    if (!SysDB || !SysDB->Memos)
        return {};
    const TMemoRecord* memo = SysDB->Memos->FindMemo(parameter.FK_MemoID);
    return memo ? memo->DecodedMemo() : QString();
}

// The rectangle the text takes when wrapped at `maxWidth`, starting at (0, 0).
QRect Measure(const QFont& font, int maxWidth, const QString& text)
{
    if (text.isEmpty())
        return {};
    return QFontMetrics(font).boundingRect(QRect(0, 0, maxWidth, 0), TextFlags, text);
}

} // namespace

TParMemoHintWindow::TParMemoHintWindow(QWidget* parent) : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint)
{
    setPalette(QToolTip::palette());
    setAutoFillBackground(true);
    setAttribute(Qt::WA_ShowWithoutActivating);
}

QWidget* TParMemoHintWindow::Create(QWidget* owner)
{
    return new TParMemoHintWindow(owner);
}

void TParMemoHintWindow::ActivateHintData(const QRect& rect, const QString&, void* data)
{
    Parameter = static_cast<TDefParameter*>(data);
    if (!data) {
        hide();
        return;
    }
    setGeometry(rect);
    show();
    update();
}

QRect TParMemoHintWindow::CalcHintRect(int maxWidth, const QString&, void* hintData) const
{
    QRect result(0, 0, maxWidth, 0);
    auto* data = static_cast<TDefParameter*>(hintData);
    if (!data)
        return result;
    const QRect caption = Measure(QToolTip::font(), maxWidth, data->GetCaption());
    int right = caption.right() + 1;
    int bottom = caption.height();
    if (data->FK_MemoID != 0) {
        const QRect memo = Measure(MemoFont(), maxWidth, MemoText(*data));
        bottom += memo.height();
        right = std::max(right, memo.right() + 1);
    }
    return QRect(0, 0, right + ExtraWidth, bottom + ExtraHeight);
}

void TParMemoHintWindow::paintEvent(QPaintEvent*)
{
    if (!Parameter)
        return;
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::ToolTipText));
    QRect area = rect().adjusted(TextInset, TextInset, 0, 0);
    painter.setFont(QToolTip::font());
    painter.drawText(area, TextFlags, Parameter->GetCaption());
    area.setTop(area.top() + MemoOffset);
    painter.setFont(MemoFont());
    painter.drawText(area, TextFlags, MemoText(*Parameter));
}
