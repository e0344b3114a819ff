// The operator's road over a background far larger than the screen: opened from the explorer and
// zoomed with the wheel, the part held sharp and the coarse whole around it meet unseen.
#include "tests/app/OperatorRoadFixture.h"
#include "platform/picture/DecoderChild.h"
#include "sessionui/RemoteGdiImageObject.h"
#include "tests/support/TiledPng.h"
#include "views/synoptic/VisuImage.h"
#include "views/synoptic/VisualViewInfoItem.h"

#include <QWheelEvent>

#include <algorithm>

namespace {

QRect HostRect(TBox* box)
{
    rtl::TRect r;
    BrakvelControls::TBrakvelControl::GetHostRect(box, r);
    return QRect(r.Left, r.Top, r.Width(), r.Height());
}

// The wheel turned with the pointer over the middle of the view.
void Wheel(TFrameVisual* picture, int notches)
{
    QWidget* host = picture->UIHost;
    const QPointF at(host->width() / 2.0, host->height() / 2.0);
    picture->UIHost->MouseMove(ui::TShiftState(), static_cast<int>(at.x()), static_cast<int>(at.y()));
    for (int i = 0; i < std::abs(notches); ++i) {
        QWheelEvent wheel(at, host->mapToGlobal(at), QPoint(), QPoint(0, notches < 0 ? -120 : 120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(host, &wheel);
        PumpFor(20);
    }
}

// Where vertical one-pixel stripes shown at `percent` stray from their own grey on the screen,
// within `area`: in a row, the mean of the pixels a pair of stripes covers off mid-grey; in a
// column, which the stripes cross nowhere, a pixel off the column's own value. Empty when nowhere.
std::string Strays(const QImage& shown, QRect area, int percent)
{
    area &= shown.rect();
    constexpr int Tolerance = 12;
    const int span = std::max(1, (2 * percent + 99) / 100);
    for (int y = area.top(); y <= area.bottom(); y += 3)
        for (int x = area.left(); x + span - 1 <= area.right(); ++x) {
            int sum = 0;
            for (int i = 0; i < span; ++i)
                sum += qGray(shown.pixel(x + i, y));
            if (std::abs(double(sum) / span - 127.5) > Tolerance)
                return QStringLiteral("row %1 at x %2: %3").arg(y).arg(x).arg(double(sum) / span).toStdString();
        }
    for (int x = area.left(); x <= area.right(); ++x) {
        std::vector<int> column;
        for (int y = area.top(); y <= area.bottom(); ++y)
            column.push_back(qGray(shown.pixel(x, y)));
        std::vector<int> sorted = column;
        std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
        const int own = sorted[sorted.size() / 2];
        for (std::size_t y = 0; y < column.size(); ++y)
            if (std::abs(column[y] - own) > Tolerance)
                return QStringLiteral("column %1 at y %2: %3 where it is %4").arg(x).arg(area.top() + int(y)).arg(column[y]).arg(own).toStdString();
    }
    return {};
}

} // namespace

class PictureZoomRoad : public OperatorRoad {
protected:
    // As long as the station waits for a decoder that works on a loaded machine.
    static constexpr int DecodeBound = static_cast<int>(std::chrono::milliseconds(picture::DecoderLongestWallTime).count()) + 10000;

    // The picture form, opened from the explorer with `background` as the server's background.
    TFrameVisual* OpenOn(const QByteArray& background)
    {
        plant.Background = background;
        if (background.isEmpty())
            return nullptr;
        TVuskClient* session = LoggedInWindow();
        if (!PumpUntil([&] { return session->Tables->Nodes->Loaded && session->Tables->Forms->Loaded; }, 5000))
            return nullptr;
        return OpenPictureForm(TopServer(), DecodeBound);
    }
};

TEST_F(PictureZoomRoad, AStripedGreyBackgroundOfSixteenBitsShowsItsOwnGreyAcrossItsSharpPartZoomedOutAndNearItsOwnSize)
{
    // 5,700 pixels square of one-pixel stripes: held coarse whole, and sharp where it is seen.
    TFrameVisual* picture = OpenOn(StripedPng(5700, 5700, TPngPixels::Grey, 16));
    ASSERT_NE(picture, nullptr) << "the background shown";
    EXPECT_FALSE(picture->BackgroundMissing);
    TRemoteGdiImageObject& blob = *picture->ViewInfo()->Blob;
    ASSERT_EQ(blob.OwnSize, QSize(5700, 5700));
    QWidget* host = picture->UIHost;
    const auto grab = [&](const char* name) {
        Grab(name);
        host->repaint();
        return host->grab().toImage().convertToFormat(QImage::Format_RGB32);
    };
    // Once the view has rested and what it asked of the picture has come.
    const auto rested = [&](const char* name) {
        for (int pause = 0; pause < 2; ++pause) {
            PumpFor(TRemoteGdiImageObject::SharpenPauseMs + 50);
            EXPECT_TRUE(PumpUntil([&] { return !blob.Sharpening(); }, DecodeBound)) << "the picture for " << name;
        }
        return grab(name);
    };
    // The picture on the screen below the controls placed on it, within the scroll bars the
    // pointer over it shows along the view's edges.
    const auto beside = [&] {
        QRect area = HostRect(picture->Background->Picture);
        for (TBox* child : picture->Background->Children)
            if (child != picture->Background->Picture && !HostRect(child).isEmpty())
                area.setTop(std::max(area.top(), HostRect(child).bottom() + 4));
        const QRect view = host->rect().adjusted(0, 0, -TBox::BarThickness, -TBox::BarThickness);
        return (area & view).adjusted(1, 0, -2, -1);
    };
    ASSERT_TRUE(PumpUntil([&] {
        grab("striped-own-size");
        return !blob.Detail.isNull() && !blob.Sharpening();
    }, DecodeBound)) << "a sharp part for the screen";

    Wheel(picture, -15);
    ASSERT_EQ(picture->Background->GetZoomPercent(), 25);
    QImage shown = rested("striped-zoomed-out");
    ASSERT_GT(beside().height(), 200) << "the picture on the screen";
    EXPECT_EQ(Strays(shown, beside(), 25), std::string()) << "zoomed out";

    Wheel(picture, 14);
    ASSERT_EQ(picture->Background->GetZoomPercent(), 95);
    shown = grab("striped-near-own-size-at-once");
    EXPECT_EQ(Strays(shown, beside(), 95), std::string()) << "near its own size, as the wheel stops";
    shown = rested("striped-near-own-size");
    EXPECT_EQ(Strays(shown, beside(), 95), std::string()) << "near its own size, rested";

    // Dragged on to its bottom right corner, where the sharp part ends with the picture.
    const ui::TShiftState none;
    const ui::TShiftState held = ui::TShiftState().Include(ui::ssLeft);
    for (int stroke = 0; stroke < 40; ++stroke) {
        picture->UIHost->MouseMove(none, 700, 600);
        picture->UIHost->MouseDown(ui::mbLeft, held, 700, 600);
        picture->UIHost->MouseMove(held, 100, 50);
        picture->UIHost->MouseUp(ui::mbLeft, none, 100, 50);
    }
    shown = rested("striped-near-own-size-at-its-end");
    ASSERT_EQ(blob.DetailArea().bottomRight(), QPointF(5700, 5700)) << "sharp to the end";
    EXPECT_EQ(Strays(shown, beside(), 95), std::string()) << "near its own size, at its end";
}

TEST_F(PictureZoomRoad, AHugeBackgroundZoomedOutFillsTheViewFromItsTopWhileTallerThanTheView)
{
    // 5,700 pixels square of one dark grey: wherever it is on the screen, nothing there is white.
    TFrameVisual* picture = OpenOn(StreamedPng(5700, 5700, TPngPixels::Grey, 8, [](std::uint32_t, std::uint32_t, int) { return 0x3000; }));
    ASSERT_NE(picture, nullptr) << "the background shown";
    QWidget* host = picture->UIHost;
    const int viewWidth = host->width() - TBox::BarThickness;
    // One step out, then as far as the wheel goes: the picture is still taller than the view.
    for (const int steps : {1, 14}) {
        Wheel(picture, -steps);
        const int percent = picture->Background->GetZoomPercent();
        Grab("huge-background-zoomed-out");
        host->repaint();
        const QImage shown = host->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QRect seen = HostRect(picture->Background->Picture);
        ASSERT_GT(seen.height(), host->height()) << percent << " %: taller than the view";
        EXPECT_LE(seen.top(), 0) << percent << " %: the picture's top";
        int white = 0;
        for (int x = 0; x < viewWidth; ++x)
            white += qGray(shown.pixel(x, 1)) > 200;
        EXPECT_LT(white, viewWidth / 4) << percent << " %: white along the view's top";
    }
    EXPECT_EQ(picture->Background->GetZoomPercent(), 25);
}
