/*
 * Checks the hint window that shows a parameter's caption with its memo below it, both its size
 * from CalcHintRect and what it paints. Expected sizes are measured with the same Qt fonts, and
 * the painted memo is compared by drawing the expected text onto a grabbed image of the window, so
 * no stored pictures are needed.
 */
#include "../localdb/SysDBFixture.h"

#include "localdb/TableParameters.h"
#include "definitionsui/ParMemoHintWindow.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QToolTip>

namespace {

class ParMemoHintWindowTest : public SysDBFixture {
protected:
    void SetUp() override
    {
        Open({SchemaSql(), SampleSql()});
        sysDB->SetLanguage(2);
    }

    TDefParameter* Parameter(std::int32_t id)
    {
        // The cast is unchecked and the tests use the result straight away, so the ids they ask
        // for must exist in the sample data.
        return static_cast<TDefParameter*>(sysDB->Parameters->FindByID(id));
    }

    static QImage Shown(TParMemoHintWindow& window, const QRect& rect, TDefParameter* parameter)
    {
        window.ActivateHintData(rect, QString(), parameter);
        return window.grab().toImage();
    }
};

TEST_F(ParMemoHintWindowTest, WithoutHintDataNothingIsShown)
{
    TParMemoHintWindow window;
    window.ActivateHintData(QRect(10, 10, 100, 40), QStringLiteral("hint"), nullptr);
    EXPECT_FALSE(window.isVisible());
    // Without a parameter the rectangle keeps the full width allowed but has no height.
    EXPECT_EQ(window.CalcHintRect(200, QStringLiteral("hint"), nullptr), QRect(0, 0, 200, 0));
    ASSERT_TRUE(window.windowFlags().testFlag(Qt::ToolTip));
}

TEST_F(ParMemoHintWindowTest, WithoutMemoTheWindowIsTheWrappedCaptionAndItsMargins)
{
    TDefParameter* parameter = Parameter(2);
    ASSERT_EQ(parameter->FK_MemoID, 0);
    // The text wraps at 80 pixels, and its "&" is measured as an ordinary character because the
    // mnemonic flag is not given.
    parameter->Caption = QStringLiteral("A caption long enough to wrap at a narrow width & more");
    parameter->CaptionCurrent = true;
    TParMemoHintWindow window;
    for (int maxWidth : {400, 80}) {
        SCOPED_TRACE(maxWidth);
        const QRect caption = QFontMetrics(QToolTip::font())
                                  .boundingRect(QRect(0, 0, maxWidth, 0), Qt::TextWordWrap, parameter->Caption);
        // The window is 6 pixels wider and 2 higher than the wrapped caption.
        EXPECT_EQ(window.CalcHintRect(maxWidth, QString(), parameter),
                  QRect(0, 0, caption.width() + 6, caption.height() + 2));
    }
}

TEST_F(ParMemoHintWindowTest, TheMemoStartsFifteenPixelsBelowTheCaptionsTop)
{
    TDefParameter* parameter = Parameter(9);
    ASSERT_EQ(parameter->FK_MemoID, 4);
    TParMemoHintWindow window;
    const QRect size = window.CalcHintRect(300, QString(), parameter);
    const QFont memoFont = [] {
        QFont font = QToolTip::font();
        font.setPointSize(7);
        return font;
    }();
    const auto measured = [](const QFont& font, const QString& text) {
        return QFontMetrics(font).boundingRect(QRect(0, 0, 300, 0), Qt::TextWordWrap, text).height();
    };
    // Caption and memo are measured separately, each in its own font, and their heights are added
    // with the same 2 pixels of margin.
    EXPECT_EQ(size.height(), measured(QToolTip::font(), parameter->GetCaption()) +
                                 measured(memoFont, QStringLiteral("Temperature of the outside air.")) + 2);
    // Moved away from the origin, so that the window's place on the screen cannot be mistaken for
    // the place of the text inside it.
    const QRect rect = size.translated(20, 20);
    const QImage withMemo = Shown(window, rect, parameter);

    // The same window over a memo id that names no memo draws the caption alone; painting the
    // memo text onto that at (2, 17) gives the window with its memo.
    parameter->FK_MemoID = 999;
    QImage expected = Shown(window, rect, parameter);
    // Proves that the memo is painted at all before its position is compared.
    EXPECT_NE(expected, withMemo);
    {
        QPainter painter(&expected);
        painter.setPen(window.palette().color(QPalette::ToolTipText));
        painter.setFont(memoFont);
        // The caption's top is 2 pixels down, so the memo starts at 2 + 15 = 17. The rectangle
        // reaches to the window's right and bottom edges, which decides where the text wraps.
        painter.drawText(QRect(2, 17, rect.width() - 2, rect.height() - 17), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                         QStringLiteral("Temperature of the outside air."));
    }
    // The images must agree in every pixel, so font, colour, wrapping and position all count. The
    // painter's block has ended by now, which finishes the drawing.
    EXPECT_EQ(withMemo, expected);
}

} // namespace
