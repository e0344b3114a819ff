// The image view: a picture fitted to the dialog or drawn at its own size, closed by Escape or
// its one button, and saved as PNG in the folder of the last save.
#include "ChatFixtures.h"

#include "app/core/MessageDialogs.h"
#include "app/core/ModalHost.h"
#include "app/core/PopupMessages.h"
#include "app/core/SettingsRegistry.h"
#include "app/core/VuskCore.h"
#include "controls/VuskButton.h"
#include "platform/picture/DecoderChild.h"
#include "platform/rtl/Variant.h"
#include "platform/sys/SaveFileDialog.h"
#include "demo/plant/DemoImages.h"
#include "tests/support/FaultyDecoders.h"
#include "tests/support/CostlyMetafile.h"
#include "users/FrameShowImage.h"
#include "tests/support/EventPump.h"
#include "tests/support/ModalGuard.h"
#include "tests/support/PngBytes.h"

#include <QApplication>
#include <QKeyEvent>
#include <QDir>
#include <QTemporaryDir>

#include <optional>

namespace {

// Answers the save dialog with a file in a folder of the test and remembers what it was asked.
class ChosenFile : public sys::ISaveFileDialog {
public:
    // The path handed back on acceptance. A test sets it before the dialog is opened, and its
    // folder must exist for the save to succeed.
    QString file;
    sys::SaveFileRequest asked;
    // Returns true, as if the user had accepted, without showing a window. Each call overwrites
    // asked, so only the last request can be checked.
    bool Execute(const sys::SaveFileRequest& request, QString& chosen) override
    {
        asked = request;
        chosen = file;
        return true;
    }
};

// One opaque colour all over, so that a pixel inside the picture still compares equal after
// scaling. A test can then tell picture from background by a single pixel.
QImage Picture(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(40, 120, 200));
    return image;
}

// The image view the dialog runner shows, the last one made; null without one.
TfrmShowImage* ShownImageView()
{
    // A runner receives a plain QDialog, so the view with its Problem, DecodeCount and ShownImage
    // has to be looked up among all widgets of the application.
    TfrmShowImage* view = nullptr;
    for (QWidget* widget : QApplication::allWidgets())
        if (auto* found = dynamic_cast<TfrmShowImage*>(widget))
            view = found;
    return view;
}
} // namespace

// The smaller of the two ratios is the scale. For 400 x 300 in 1200 x 700 these are 3 and 2.33, so
// the height decides: 300 becomes 700 and 400 becomes 933. For 1600 x 300 the width decides with
// 0.75, giving 1200 x 225. A picture of the panel's own size stays as it is.
TEST(ImageView, APictureFitsThePanelByWidthOrHeightKeepingItsAspect)
{
    const struct {
        QSize image;
        QSize drawn;
    } cases[] = {{{400, 300}, {933, 700}}, {{1600, 300}, {1200, 225}}, {{1200, 700}, {1200, 700}}};
    for (const auto& c : cases)
        EXPECT_EQ(TfrmShowImage::FittedSize(c.image, {1200, 700}), c.drawn) << c.image.width();
}

class ImageViewFixture : public ChatFixture {
protected:
    // The runner and the save dialog are set globally and refer to locals of a test body, so they
    // are cleared before another test can reach them. Deleting a null popup strip does nothing, so
    // tests without a popup pass here too.
    void TearDown() override
    {
        SetDialogRunner({});
        sys::SetSaveFileDialog(nullptr);
        delete PopupStrip();
        ChatFixture::TearDown();
    }

    // What the view reported while it was open. Without a view both fields keep their defaults, an
    // empty text and 0, which the callers' expectations reject.
    struct TShownProblem {
        QString problem;
        int decodings = 0;
    };

    // The blob with these bytes opened in the image view: what its panel says instead of a picture.
    TShownProblem ProblemShownFor(const QByteArray& bytes, std::uint32_t blobID)
    {
        // The reply carries the length of the blob in its message and the bytes themselves as the
        // attachment. The bytes are captured by value because the handler runs later, when the
        // view asks for the blob.
        server.On('t', 27, [bytes](fake::FakeServer& s, const fake::Frame& request) {
            s.Send(fake::Frame{request.requestId, 0,
                               fake::Message('t', 27, QByteArray(12, 0) +
                                                          fake::U32(static_cast<std::uint32_t>(bytes.size())) +
                                                          fake::F64(46000)),
                               true, bytes});
        });
        TShownProblem shown;
        // The lambda fills shown by reference while ShowImageDialog runs, so the result is
        // complete when that call returns.
        SetDialogRunner([&](QDialog& dialog) {
            dialog.show();
            TfrmShowImage* view = ShownImageView();
            // Fetching and decoding need the event loop, so events are pumped until a problem
            // appears. Ten seconds leave room for the decoder that is reported only after standing
            // still for more than 1 s.
            EXPECT_TRUE(view && PumpUntil([&] { return !view->Problem().isEmpty(); }, 10000));
            // An EXPECT lets the code run on and an ASSERT cannot be used in a lambda that returns
            // a value, so a missing view needs its own way out.
            if (!view)
                return TfrmModal::mrOk;
            auto* box = dialog.findChild<QWidget*>(QStringLiteral("pbxImage"));
            EXPECT_NE(box, nullptr) << "the runner was handed the image view's dialog";
            // Painting several times shows whether a paint starts a failed decoding again: each
            // new attempt would raise the count read below.
            for (int paint = 0; box && paint < 3; ++paint)
                box->grab();
            shown.problem = view->Problem();
            shown.decodings = view->DecodeCount();
            return TfrmModal::mrOk;
        });
        ShowImageDialog(session, 1714, blobID, nullptr);
        return shown;
    }
};

TEST_F(ImageViewFixture, AHelpPictureShowsUnscaledAndEscapeOrCloseEndTheDialog)
{
    const QImage help = Picture(800, 247);
    // Each way of closing gets a new dialog, since the first one is finished after its round.
    for (bool escape : {true, false}) {
        QSize area;
        QImage shown;
        // Neither mrOk nor mrCancel, so a runner that was never called fails the check at the end.
        int result = -1;
        SetDialogRunner([&](QDialog& dialog) {
            dialog.show();
            auto* panel = dialog.findChild<QWidget*>(QStringLiteral("panEditor"));
            area = panel ? panel->size() : QSize();
            if (auto* box = dialog.findChild<QWidget*>(QStringLiteral("pbxImage")))
                shown = box->grab().toImage();
            if (escape) {
                // The press and the release are both sent, as a keyboard would, so the test does
                // not depend on which of them closes the dialog.
                for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
                    QKeyEvent key(type, Qt::Key_Escape, Qt::NoModifier);
                    QApplication::sendEvent(&dialog, &key);
                }
            } else {
                auto buttons = dialog.findChildren<TVuskButton*>();
                EXPECT_EQ(buttons.size(), 1);
                if (!buttons.isEmpty()) {
                    EXPECT_EQ(buttons[0]->text(), CoreText(1404));
                    buttons[0]->click();
                }
            }
            // The dialog's own result is passed on, as a real modal loop would do, instead of a
            // value chosen by the test.
            result = dialog.result();
            return result;
        });
        // No session and blob 0: the picture can only come from the image passed in.
        ShowImageDialog(nullptr, 105, 0, &help);
        EXPECT_EQ(area, QSize(800, 247));
        ASSERT_FALSE(shown.isNull());
        // The point (797, 244) lies just inside the bottom right corner of 800 x 247. A picture
        // drawn smaller than its own size would leave it uncovered.
        EXPECT_EQ(shown.pixelColor(799 - 2, 246 - 2), QColor(40, 120, 200));
        EXPECT_EQ(result, escape ? TfrmModal::mrCancel : TfrmModal::mrOk) << escape;
    }
}

TEST_F(ImageViewFixture, ABlobPictureIsFetchedFittedAndSavedWhereTheLastSaveWent)
{
    const QImage blob = Picture(400, 300);
    server.On('t', 27, [bytes = PngBytes(blob)](fake::FakeServer& s, const fake::Frame& request) {
        s.Send(fake::Frame{request.requestId, 0,
                           fake::Message('t', 27, QByteArray(12, 0) + fake::U32(static_cast<std::uint32_t>(bytes.size())) +
                                                      fake::F64(46000)),
                           true, bytes});
    });
    QTemporaryDir folder;
    ChosenFile chooser;
    chooser.file = folder.filePath(QStringLiteral("bijlage.png"));
    sys::SetSaveFileDialog(&chooser);
    // This differs from the folder the file is saved in, so the test can tell the folder offered
    // first from the one remembered afterwards.
    WriteFormSetting(TfrmShowImage::SettingsViewID, QStringLiteral("ImportExportDevicesPath"),
                     rtl::Variant(QStringLiteral("/tmp/vorige")));
    QImage drawn;
    SetDialogRunner([&](QDialog& dialog) {
        // A picture that cannot be shown or saved is told in a box of its own.
        auto* box = dialog.findChild<QWidget*>(QStringLiteral("pbxImage"));
        if (!box) {
            ADD_FAILURE() << "a box instead of the picture: " << ModalGuard::TextOf(dialog).toStdString();
            return TfrmModal::mrOk;
        }
        dialog.show();
        // Every round paints the box anew and looks at one pixel near the top left, which takes
        // the picture's colour only once the blob has arrived and been decoded.
        EXPECT_TRUE(PumpUntil([&] {
            drawn = box->grab().toImage();
            return drawn.pixelColor(5, 5) == QColor(40, 120, 200);
        }, 3000)) << "the picture drawn; " << (ShownImageView() ? ShownImageView()->Problem().toStdString() : "no view");
        // The picture fills the panel's height, keeping its aspect: white beside it.
        const QSize panel = dialog.findChild<QWidget*>(QStringLiteral("panEditor"))->size();
        // A 4:3 picture is limited by the height in any panel wider than 4:3. In 1200 x 700 it
        // would end at 933, leaving the rest of the width empty.
        const QSize fitted = TfrmShowImage::FittedSize(blob.size(), panel);
        EXPECT_EQ(fitted.height(), panel.height());
        // The points lie 3 pixels inside and outside the computed edge, so rounding or smoothing
        // at the border does not decide the outcome.
        EXPECT_EQ(drawn.pixelColor(fitted.width() - 3, fitted.height() - 3), QColor(40, 120, 200));
        EXPECT_NE(drawn.pixelColor(fitted.width() + 3, 5), QColor(40, 120, 200));
        Save(&dialog, QStringLiteral("attachment"));
        if (TfrmShowImage* view = ShownImageView())
            view->mnuSaveToFile->trigger();
        return TfrmModal::mrOk;
    });
    ShowImageDialog(session, 1714, 55, nullptr);
    EXPECT_EQ(chooser.asked.InitialFolder, QStringLiteral("/tmp/vorige"));
    EXPECT_EQ(chooser.asked.Filter, QStringLiteral("Pictures |*.png"));
    const QImage saved(chooser.file, "PNG");
    // The file has the blob's own 400 x 300, not the size it was fitted to on screen.
    EXPECT_EQ(saved.size(), blob.size());
    rtl::Variant remembered;
    ASSERT_TRUE(ReadFormSetting(TfrmShowImage::SettingsViewID, QStringLiteral("ImportExportDevicesPath"), remembered));
    ASSERT_NE(remembered.TryGet<QString>(), nullptr);
    // The folder of the chosen file, without the file name, has replaced the one stored at the
    // start.
    EXPECT_EQ(*remembered.TryGet<QString>(), QDir(folder.path()).absolutePath());
}

TEST_F(ImageViewFixture, WithNeitherBlobNorImageAnErrorPopupAndNoDialog)
{
    bool shown = false;
    // The runner only records that it was called; the flag stays false when no dialog is opened.
    SetDialogRunner([&](QDialog&) {
        shown = true;
        return 0;
    });
    ShowImageDialog(session, 1714, 0, nullptr);
    EXPECT_FALSE(shown);
    ASSERT_NE(PopupStrip(), nullptr);
    const TPopupMsgItem* message = PopupStrip()->FindMessage(CoreText(2420));
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->Kind, 3);
}

TEST_F(ImageViewFixture, ABlobThatIsNoPictureIsDecodedOnceAndSaysWhyNothingShows)
{
    // The first 300 bytes still hold the PNG signature and header, so the data is recognisable as
    // a PNG and fails only further on.
    const QByteArray cutPng = PngBytes(Picture(400, 300)).left(300);
    // The corners at -32000 and 32000 still fit the signed 16-bit coordinates of a WMF, so the
    // file is well formed and only its extent is excessive.
    fake::MetafileWriter wide(fake::MetafileWriter::Wmf, QRect(-32000, -32000, 64000, 64000), 1);
    wide.Rectangle(QRect(0, 0, 100, 100));
    const QByteArray kilometresWide = wide.Finish();
    const struct {
        const char* what;
        QByteArray bytes;
        // The text the problem must end with; 0 where the test asks only that some cause is given.
        std::int32_t metafileTextID;
    } cases[] = {{"a cut PNG", cutPng, 0},
                 {"random bytes", QByteArray(2000, '\x5a'), 0},
                 {"an empty blob", QByteArray(), 0},
                 {"a cut metafile", fake::DemoMetafile().left(301), 127000},
                 {"a costly metafile", CostlyMetafile(), 127001},
                 {"a metafile of 64,000 inches a side", kilometresWide, 127002}};
    // Each case its own blob: the cache would show the one before first.
    std::uint32_t blobID = 55;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto [problem, decodings] = ProblemShownFor(c.bytes, blobID++);
        EXPECT_TRUE(problem.startsWith(CoreText(28736))) << problem.toStdString();
        // The 1 stands for the line break between the general text and the cause, so the cause
        // itself must not be empty.
        EXPECT_GT(problem.size(), CoreText(28736).size() + 1) << "and why";
        if (c.metafileTextID != 0)
            EXPECT_TRUE(problem.endsWith(CoreText(c.metafileTextID))) << problem.toStdString();
        // One attempt, although the box was painted three times after the failure.
        EXPECT_EQ(decodings, 1);
    }
}

TEST_F(ImageViewFixture, APictureTheDecoderFailedOnNamesTheDecodersCauseNotThePictures)
{
    const TFaultyDecoders faulty;
    ASSERT_TRUE(faulty.Made());
    const QByteArray png = PngBytes(Picture(400, 300));
    const struct {
        const char* what;
        QByteArray bytes;
        QString decoder; // the decoder program, when not the one built
        const char* misbehave; // what the decoder is asked to do instead of decoding
        QString cause; // in the station's language
    } cases[] = {
        {"a PNG without the decoder", png, QStringLiteral("/nonexistent/zurpicturedecoder"), "",
         QStringLiteral("De afbeeldingsdecoder staat niet naast het programma.")},
        {"a metafile without the decoder", fake::DemoMetafile(), QStringLiteral("/nonexistent/zurpicturedecoder"), "",
         QStringLiteral("De afbeeldingsdecoder staat niet naast het programma.")},
        {"a decoder that may not be run", png, faulty.notExecutable, "",
         QStringLiteral("De afbeeldingsdecoder naast het programma mag niet worden uitgevoerd.")},
        {"a decoder that is no program", png, faulty.notAProgram, "",
         QStringLiteral("De afbeeldingsdecoder is beschadigd of is een ander programma.")},
        {"a decoder stopped", png, {}, "stop", QStringLiteral("De afbeeldingsdecoder was langer dan 1 s stilgezet.")},
        {"a metafile's decoder killed from outside", fake::DemoMetafile(), {}, "killed",
         QStringLiteral("De afbeeldingsdecoder is van buitenaf beëindigd.")},
    };
    std::uint32_t blobID = 75;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The program and the environment variable must be set before the view opens, because the
        // decoder is started during that call and inherits the environment. Both are reset in the
        // same round, so the next case begins with the built decoder.
        picture::SetDecoderProgram(c.decoder);
        qputenv("ZUR_PICTURE_DECODER_MISBEHAVE", c.misbehave);
        const TShownProblem shown = ProblemShownFor(c.bytes, blobID++);
        qunsetenv("ZUR_PICTURE_DECODER_MISBEHAVE");
        picture::SetDecoderProgram({});
        // The whole text is compared, so a cause that blames the picture, or adds to the decoder's
        // cause, fails. As std::string a mismatch prints readably.
        EXPECT_EQ(shown.problem.toStdString(), (CoreText(28736) + QLatin1Char('\n') + c.cause).toStdString());
    }
}

TEST_F(ImageViewFixture, AMetafileBlobIsDrawnFittedToThePanel)
{
    server.On('t', 27, [](fake::FakeServer& s, const fake::Frame& request) {
        const QByteArray bytes = fake::DemoMetafile();
        s.Send(fake::Frame{request.requestId, 0,
                           fake::Message('t', 27, QByteArray(12, 0) + fake::U32(static_cast<std::uint32_t>(bytes.size())) +
                                                      fake::F64(46000)),
                           true, bytes});
    });
    QSize shown;
    QColor sky;
    SetDialogRunner([&](QDialog& dialog) {
        dialog.show();
        TfrmShowImage* view = ShownImageView();
        EXPECT_TRUE(view && PumpUntil([&] { return !view->ShownImage().isNull(); }, 10000));
        if (view) {
            shown = view->ShownImage().size();
            // The point counts in pixels of the image as shown, so its colour means something only
            // together with the 800 x 500 checked below.
            sky = view->ShownImage().pixelColor(300, 100);
        }
        return TfrmModal::mrOk;
    });
    ShowImageDialog(session, 1714, 60, nullptr);
    EXPECT_EQ(shown, QSize(800, 500));
    EXPECT_EQ(sky, QColor(200, 228, 250));
}

TEST_F(ImageViewFixture, ALargePictureIsHeldAtTheSizeShownAndSavedWholeAsBefore)
{
    // Far larger than the dialog, with detail a smaller copy would lose.
    QImage blob(3000, 2000, QImage::Format_RGB32);
    blob.fill(QColor(40, 120, 200));
    // White columns one pixel wide alternate with blue ones in the top 40 rows. Scaling down
    // blends neighbours into one shade, so a file written from a reduced copy could not match.
    for (int x = 0; x < blob.width(); x += 2)
        for (int y = 0; y < 40; ++y)
            blob.setPixelColor(x, y, Qt::white);
    const QByteArray bytes = PngBytes(blob);
    server.On('t', 27, [bytes](fake::FakeServer& s, const fake::Frame& request) {
        s.Send(fake::Frame{request.requestId, 0,
                           fake::Message('t', 27, QByteArray(12, 0) + fake::U32(static_cast<std::uint32_t>(bytes.size())) +
                                                      fake::F64(46000)),
                           true, bytes});
    });
    // The file a save wrote before: the picture decoded whole, encoded as PNG.
    std::optional<picture::TDecodedPicture> whole;
    picture::TPictureDecoding decoding;
    // Decoding finishes in the callback, not in Start, so decoding and whole must both outlive the
    // wait below.
    decoding.Start(bytes, [&](const picture::TDecodedPicture& decoded) { whole = decoded; });
    ASSERT_TRUE(PumpUntil([&] { return whole.has_value(); }, 10000)) << "the picture decoded whole";
    QTemporaryDir folder;
    const QString before = folder.filePath(QStringLiteral("before.png"));
    ASSERT_TRUE(whole->Image.save(before, "PNG"));
    ChosenFile chooser;
    chooser.file = folder.filePath(QStringLiteral("bijlage.png"));
    sys::SetSaveFileDialog(&chooser);
    QSize held, own, panel;
    SetDialogRunner([&](QDialog& dialog) {
        dialog.show();
        TfrmShowImage* view = ShownImageView();
        EXPECT_TRUE(view && PumpUntil([&] { return !view->ShownImage().isNull(); }, 10000)) << "the picture shown";
        if (!view)
            return TfrmModal::mrOk;
        held = view->ShownImage().size();
        own = view->PictureSize();
        panel = view->panEditor->size();
        // Enlarged, the picture is decoded again for the larger panel, still within its own size.
        dialog.resize(dialog.width() + 600, dialog.height() + 400);
        // Computed from the panel as it is after the resize. The check that follows makes sure the
        // target really exceeds the held height; otherwise the wait would succeed at once without
        // a new decoding.
        const QSize larger = TfrmShowImage::FittedSize(own, view->panEditor->size());
        EXPECT_GT(larger.height(), held.height());
        // The box is repainted in every round, so that the view meets its new size while the
        // events bring in the larger image.
        EXPECT_TRUE(PumpUntil([&] {
            view->pbxImage->repaint();
            return view->ShownImage().height() >= larger.height();
        }, 10000)) << "decoded again at " << larger.width() << " x " << larger.height();
        EXPECT_LE(view->ShownImage().width(), own.width());
        // The save happens while the view holds a picture made for the panel, which is the case
        // where the file could lose detail.
        view->mnuSaveToFile->trigger();
        return TfrmModal::mrOk;
    });
    ShowImageDialog(session, 1714, 56, nullptr);
    sys::SetSaveFileDialog(nullptr);
    EXPECT_EQ(own, blob.size());
    EXPECT_LE(held.width(), panel.width());
    EXPECT_LE(held.height(), panel.height());
    QFile saved(chooser.file), expected(before);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    ASSERT_TRUE(expected.open(QIODevice::ReadOnly));
    // The bytes are compared inside EXPECT_TRUE, so a failure does not print two whole files.
    EXPECT_TRUE(saved.readAll() == expected.readAll()) << "the file a save wrote before";
}
