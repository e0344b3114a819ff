// The background a designer's new picture becomes: rendered at the drawn size and crop onto the
// canvas, and the form keys written for it.
#include "SynopticFixtures.h"

#include "platform/rtl/StringList.h"

namespace {

using SynopticBackground = SynopticOffline;

TEST_F(SynopticBackground, ThePictureIsRenderedCentredAndTheKeysFollowTheSizes)
{
    struct TCase {
        int CanvasW, CanvasH, DrawnW, DrawnH;
        int CropFromX, CropFromY, CropToX, CropToY;
        const char* Expected; // the size and crop keys as saved
        QPoint Inside, Outside;
    };
    const TCase cases[] = {
        {1000, 700, 400, 300, -1, -1, 0, 0,
         "FormWidth=1000,FormHeight=700,ImgW=400,ImgH=300,DrawWidth=1000,DrawHeight=700", {300, 200}, {299, 199}},
        {800, 600, 800, 600, -1, -1, 0, 0, "FormWidth=800,FormHeight=600", {0, 0}, {-1, -1}},
        // An odd difference rounds toward zero: the picture starts at 0.
        {101, 600, 100, 600, -1, -1, 0, 0, "FormWidth=101,FormHeight=600,ImgW=100,DrawWidth=101", {0, 0}, {100, 0}},
        {800, 600, 800, 600, 100, 50, 500, 350,
         "FormWidth=800,FormHeight=600,CropFromX=100,CropFromY=50,CropToX=500,CropToY=350", {0, 0}, {-1, -1}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Expected);
        delete frame;
        frame = nullptr;
        OpenForm(QStringLiteral("BackgroundID=5,BGOrigID=-1,CropFromX=1,CropToX=9,CropFromY=1,CropToY=9"));
        TRemoteGdiImageObject& loaded = *frame->ViewInfo()->Blob;
        // Left half red, right half blue, so the crop shows in the rendering.
        QImage picture(800, 600, QImage::Format_ARGB32);
        picture.fill(QColor(200, 30, 30));
        for (int y = 0; y < 600; ++y)
            for (int x = 300; x < 800; ++x)
                picture.setPixelColor(x, y, QColor(30, 30, 200));
        loaded.Hold(picture);
        loaded.BlobID = 17;
        frame->Background->SetPictureObject(&loaded);
        frame->Background->SetWidth(c.CanvasW);
        frame->Background->SetHeight(c.CanvasH);
        frame->Background->SetPictureWidth(c.DrawnW);
        frame->Background->SetPictureHeight(c.DrawnH);
        frame->Background->SetCropFromX(c.CropFromX);
        frame->Background->SetCropFromY(c.CropFromY);
        frame->Background->SetCropToX(c.CropToX);
        frame->Background->SetCropToY(c.CropToY);

        frame->RenderBackground();
        // The loaded picture becomes the original; storing fails without a server, so the
        // background id keeps what it was.
        EXPECT_EQ(frame->BGOrigID, 17);
        EXPECT_EQ(frame->BackgroundID, -1);
        ASSERT_NE(frame->ViewInfo()->SecondBlob, nullptr);
        const QImage rendered = frame->ViewInfo()->SecondBlob->Image;
        ASSERT_EQ(rendered.size(), QSize(c.CanvasW, c.CanvasH));
        EXPECT_FALSE(NearColor(rendered, c.Inside, Qt::white));
        if (c.Outside.x() >= 0)
            EXPECT_TRUE(NearColor(rendered, c.Outside, Qt::white));
        if (c.CropToX > 0) {
            // Source x 100..500 over 800 pixels: red (below 300) for the first half.
            EXPECT_TRUE(NearColor(rendered, {390, 300}, QColor(200, 30, 30)));
            EXPECT_TRUE(NearColor(rendered, {410, 300}, QColor(30, 30, 200)));
        }

        frame->SaveFormProperties(frame->Background);
        const rtl::TStringList& lines = frame->FormProperties;
        EXPECT_EQ(lines.Values(QStringLiteral("BackgroundID")), QStringLiteral("-1"));
        EXPECT_EQ(lines.Values(QStringLiteral("BGOrigID")), QStringLiteral("17"));
        QStringList sizeLines;
        for (const QString& line : lines.Items())
            if (!line.startsWith(QStringLiteral("B")))
                sizeLines << line;
        QStringList expected = QString::fromLatin1(c.Expected).split(QLatin1Char(','));
        expected.sort();
        sizeLines.sort();
        EXPECT_EQ(sizeLines.join(QLatin1Char(',')).toStdString(), expected.join(QLatin1Char(',')).toStdString());
        EXPECT_EQ(frame->edtCanvasWidth->text(), QString::number(c.CanvasW));
        frame->Background->SetPictureObject(nullptr);
    }
}

TEST_F(SynopticBackground, AFormWithoutBackgroundShowsTheDrawnSizeInTheImageEdits)
{
    OpenForm(QStringLiteral("BackgroundID=0,FormWidth=300,FormHeight=200"));
    frame->Background->SetPictureWidth(120);
    frame->Background->SetPictureHeight(80);
    frame->ShowImageSize();
    EXPECT_EQ(frame->edtImgWidth->text(), QStringLiteral("120"));
    EXPECT_EQ(frame->edtImgHeight->text(), QStringLiteral("80"));
    EXPECT_TRUE(frame->edtImgWidth->isEnabled());
    // With a background the edits are the picture editor's.
    frame->BackgroundID = 4;
    frame->Background->SetPictureWidth(60);
    frame->ShowImageSize();
    EXPECT_EQ(frame->edtImgWidth->text(), QStringLiteral("120"));
}

} // namespace
