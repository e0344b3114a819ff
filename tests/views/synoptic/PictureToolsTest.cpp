// The designer's background tools and rights against the fake server: the rendered background and
// the form keys stored for it, the size rules, pictures from files and the clipboard (and files
// that are none), who may design, and the drawing order kept with the stored record order.
#include "SynopticFixtures.h"

#include "app/core/PopupMessages.h"
#include "client/FormsList.h"
#include "client/VuskClientTables.h"
#include "controls/VuskDrawGrid.h"
#include "platform/picture/DecoderChild.h"
#include "platform/sys/ErrorMessage.h"
#include "platform/sys/OpenFileDialog.h"
#include "protocol/ScadaUserInfo.h"
#include "demo/server/FakeFrames.h"
#include "demo/plant/DemoImages.h"
#include "tests/support/CostlyMetafile.h"
#include "tests/support/LeftClick.h"
#include "tests/support/PngBytes.h"
#include "tests/support/TiledPng.h"
#include "views/synoptic/VisuResizer.h"
#include "views/synoptic/VisualControl.h"

#include <QAction>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QtEndian>

#include <vector>

#include <zlib.h>

namespace {

// The open-file dialog answering with a path, or cancelled while it has none.
class TChosenFile : public sys::IOpenFileDialog {
public:
    // The request is noted and the run counted before the path is looked at, so a cancelled dialog
    // leaves its title, filter and count to check as well.
    bool Execute(const sys::OpenFileRequest& request, QString& chosen) override
    {
        asked = request;
        ++runs;
        // An empty path plays the user's cancel: the caller's string stays untouched and false
        // comes back.
        if (path.isEmpty())
            return false;
        chosen = path;
        return true;
    }
    QString path;
    sys::OpenFileRequest asked;
    // Cancelled and answered runs both count.
    int runs = 0;
};

// Bytes either road refuses, each with the sentence that tells why after the name of where they
// came from: a picture the decoder failed on is never told as none.
struct TRefusedPicture {
    // The file test writes the bytes under this name and expects the told sentence to begin with
    // it; the clipboard test uses it just to label the case.
    const char* name; // as a file
    QByteArray bytes;
    // Handed to SetDecoderProgram before the case; an empty string selects the decoder normally
    // used.
    QString decoder; // the decoder program, when not the one built
    // Begins with a blank, because the tests put the file name or "The clipboard's content"
    // straight before it.
    QString told;
};

// The PNG passed in must be a whole, decodable picture of more than 200 bytes: its first 200 bytes
// make the damaged case, and in "hall.png" it goes in unchanged, so there the missing decoder
// alone causes the refusal. Both tests that loop over this list expect the same sentences,
// whichever way the bytes arrive.
std::vector<TRefusedPicture> RefusedPictures(const QByteArray& png)
{
    const QString costly = QStringLiteral(" is too costly to show; nothing was stored.");
    const QString damaged = QStringLiteral(" is damaged; nothing was stored.");
    return {
        {"notes.txt", "pumps and fans", {}, QStringLiteral(" is no picture; nothing was stored.")},
        {"plan.wmf", QByteArray("\xD7\xCD\xC6\x9A", 4) + QByteArray(60, 'x'), {}, damaged},
        {"cut.png", png.left(200), {}, damaged},
        {"busy.wmf", CostlyMetafile(), {}, costly},
        {"huge.png", PngClaiming(png, 30000, 30000), {}, costly},
        {"hall.png", png, QStringLiteral("/nonexistent/zurpicturedecoder"),
         QStringLiteral(" was not stored: the program could not decode the picture. "
                        "The picture decoder is not beside the program.")},
    };
}

// Runs the frame with a scripted file dialog, collected error messages and a picture store whose
// answer is chosen through storedID. Tests act on the frame directly and then read what the fake
// server received.
class PictureTools : public SynopticView {
protected:
    void SetUp() override
    {
        SynopticView::SetUp();
        // The dialog and the error handler are installed outside the fixture and point into it, so
        // TearDown has to put both back before the members go.
        sys::SetOpenFileDialog(&dialog);
        previousErrors = sys::SetErrorMessageHandler([this](const QString& text) { errors << text; });
        // The handler reads storedID when a request arrives, not when it is registered. A test can
        // therefore switch from accepted to refused stores halfway: 0 answers with message 11,
        // which the frame takes as a refusal, and another value with message 12 carrying that
        // number as the new background's ID.
        server.On('t', 24, [this](fake::FakeServer& s, const fake::Frame& request) {
            if (storedID == 0)
                s.Answer(request, fake::Message('t', 11, QByteArray(6, 0) + fake::U32(5) + fake::U32(0)));
            else
                s.Answer(request, fake::Message('t', 12, QByteArray(6, 0) + fake::U32(storedID) + fake::U32(0)));
        }, this);
    }
    // The hooks are put back first, then the base ends the session, and the server's handlers go
    // last. Withdraw takes the same pointer that was passed to On, which is how it finds what this
    // fixture registered.
    void TearDown() override
    {
        sys::SetErrorMessageHandler(previousErrors);
        sys::SetOpenFileDialog(nullptr);
        SynopticView::TearDown();
        server.Withdraw(this); // the session has gone: its handlers go before the members they read
    }
    // A form of its own with a picture of w × h in the shown blob, drawn at its size on a canvas
    // of the same size.
    void OpenWithPicture(int w, int h, const QString& keys = QStringLiteral("BackgroundID=0"))
    {
        // The default keys name a background of 0 because a form without a BackgroundID key asks a
        // designer for a picture on opening, and that would add a dialog run and a property set.
        Open(LocalForm(keys));
        TRemoteGdiImageObject& blob = *visual->ViewInfo()->Blob;
        FillBlob(blob, w, h, QColor(200, 30, 30));
        // The blob's ID and the form's BackgroundID are deliberately different numbers, and both
        // differ from storedID, so a test can tell which of the three ended up in a field.
        blob.BlobID = 17;
        visual->Background->SetPictureObject(&blob);
        visual->BackgroundID = 5;
        // The canvas and the picture box on it are separate sizes. They start equal here, and
        // tests change one or the other afterwards.
        visual->Background->SetWidth(w);
        visual->Background->SetHeight(h);
        visual->Background->SetPictureWidth(w);
        visual->Background->SetPictureHeight(h);
        // Opening the form has its own traffic; dropping it lets Stores and Sent count from zero.
        server.ClearReceived();
    }
    // Picks the dialog's file and waits until its picture is decoded.
    void PickFile()
    {
        // The click returns while the picture may still be decoding, so every check on stores,
        // messages or the shown image has to come after the wait.
        visual->imgOpenFileClick();
        EXPECT_TRUE(PumpUntil([this] { return !visual->DecodingPickedPicture(); })) << "the picked picture decoded";
    }
    // The lines of every property set ('t'41) and the names of every removal ('t'44) sent.
    QStringList Sent(std::uint8_t code) const
    {
        QStringList lines;
        for (const fake::Frame& frame : server.ReceivedWith('t', code)) {
            rtl::TStringList text;
            // The text lies behind the first 15 bytes of the payload and before its last byte. It
            // is comma text, so a set carrying "ImgW=400,ImgH=300" gives two entries, and tests
            // can look for one pair without knowing which others travelled with it.
            text.SetCommaText(QString::fromUtf8(frame.payload.mid(15).chopped(1)));
            lines << text.Items();
        }
        return lines;
    }
    // The picture's bytes are in each frame's stream. The list grows until ClearReceived, so later
    // steps in a test compare with a running total.
    std::vector<fake::Frame> Stores() const { return server.ReceivedWith('t', 24); }
    // No popup strip counts as not told, so a check that expects a message fails cleanly instead
    // of following a null pointer.
    bool Told(const QString& text) const { return PopupStrip() && PopupStrip()->FindMessage(text); }
    void Type(QLineEdit* edit, const char* text)
    {
        // Setting the text stands in for typing; the short pump lets work the edit has queued run
        // before the test looks at the result.
        edit->setText(QLatin1String(text));
        PumpFor(10);
    }
    void SetLevel(std::int32_t level)
    {
        // The level the server grants, or the host's local level where the server has none.
        session->Session->Level = level;
        // All three levels are set together, so the result does not depend on which of them the
        // frame consults.
        session->Session->MaxLevel = level;
        host->LocalLevel = level;
    }
    std::vector<std::int32_t> RecordOrder() const
    {
        // IDs in the order of the stored records, bottom first: the last one is the topmost
        // control. The list box lstZOrder runs the other way, with the topmost at entry 0.
        std::vector<std::int32_t> ids;
        for (int i = 0; i < visual->ViewInfo()->Objects->Count(); ++i)
            ids.push_back(visual->ViewInfo()->Objects->RecordAt(i)->ID);
        return ids;
    }
    // The place of a control in the picture's control list, which the order moves change.
    int ChildIndex(std::int32_t id) const
    {
        // Children that are no TVisuBase are passed over but still take up an index, so a result
        // is comparable with GetControlCount() and a higher one lies further to the front. An ID
        // that is not found gives -1.
        for (int i = 0; i < visual->Background->GetControlCount(); ++i)
            if (auto* control = dynamic_cast<TVisuBase*>(visual->Background->GetControl(i));
                control && control->ObjectID == id)
                return i;
        return -1;
    }

    // Has no path at first, so until a test sets one every dialog is cancelled.
    TChosenFile dialog;
    sys::ErrorMessageHandler previousErrors;
    QStringList errors;
    // 0 makes the server refuse a store; any other value is the ID it grants.
    std::uint32_t storedID = 4321;
};

} // namespace

// Each case sets a canvas, a picture box and crop margins, renders, and then saves the form. A
// picture box that differs from the canvas needs its sizes stored, one that fills the canvas has
// those keys removed, and crop keys are written just when there is a crop.
TEST_F(PictureTools, TheRenderedBackgroundAndItsKeysGoToTheServer)
{
    struct TCase {
        int CanvasW, CanvasH, DrawnW, DrawnH;
        // In the order from X, from Y, to X, to Y; -1, -1, 0, 0 stands for no crop.
        int Crop[4];
        // These lines must be among those sent, and others may accompany them; Removed, in
        // contrast, must match exactly.
        QStringList Set;
        QStringList Removed;
    };
    const QStringList crop{QStringLiteral("CropFromX"), QStringLiteral("CropFromY"), QStringLiteral("CropToX"),
                           QStringLiteral("CropToY")};
    const TCase cases[] = {
        {1000, 700, 400, 300, {-1, -1, 0, 0},
         {"FormWidth=1000", "FormHeight=700", "ImgW=400", "ImgH=300", "DrawWidth=1000", "DrawHeight=700"}, crop},
        {800, 600, 800, 600, {-1, -1, 0, 0}, {"FormWidth=800", "FormHeight=600"},
         QStringList{"ImgW", "ImgH", "DrawWidth", "DrawHeight"} + crop},
        {800, 600, 800, 600, {100, 50, 500, 350},
         {"CropFromX=100", "CropFromY=50", "CropToX=500", "CropToY=350"}, {"ImgW", "ImgH", "DrawWidth", "DrawHeight"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.CanvasW);
        // A new frame for each case keeps the undo journal, the background IDs and the crop of the
        // case before from reaching this one.
        delete visual;
        visual = new TFrameVisual(&panel);
        panel.received.clear();
        OpenWithPicture(800, 600);
        // OpenWithPicture made everything 800 × 600; these calls replace the canvas and the box
        // while the loaded picture keeps its size.
        visual->Background->SetWidth(c.CanvasW);
        visual->Background->SetHeight(c.CanvasH);
        visual->Background->SetPictureWidth(c.DrawnW);
        visual->Background->SetPictureHeight(c.DrawnH);
        visual->Background->SetCropFromX(c.Crop[0]);
        visual->Background->SetCropFromY(c.Crop[1]);
        visual->Background->SetCropToX(c.Crop[2]);
        visual->Background->SetCropToY(c.Crop[3]);
        // With no source noted yet, rendering has to take the ID of the loaded blob, 17, before
        // the rendered copy replaces it as BackgroundID.
        visual->BGOrigID = -1;

        visual->RenderBackground();
        ASSERT_EQ(Stores().size(), 1u);
        // The stored bytes are decoded again, so the check covers what the server would keep. In
        // the first case that is a 1000 × 700 image although the picture covers just 400 × 300 of
        // it.
        const QImage stored = QImage::fromData(Stores()[0].stream, "PNG");
        EXPECT_EQ(stored.size(), QSize(c.CanvasW, c.CanvasH));
        EXPECT_EQ(visual->BGOrigID, 17) << "the loaded picture becomes the source";
        EXPECT_EQ(visual->BackgroundID, 4321);

        server.ClearReceived();
        // Saving must add exactly one undo entry of kind 2, however many keys it sets and removes.
        const std::size_t journal = visual->UndoList().size();
        visual->SaveFormProperties(visual->Background);
        const QStringList set = Sent(41);
        for (const QString& line : c.Set)
            EXPECT_TRUE(set.contains(line)) << line.toStdString();
        EXPECT_TRUE(set.contains(QStringLiteral("BackgroundID=4321")));
        EXPECT_TRUE(set.contains(QStringLiteral("BGOrigID=17")));
        // Both lists are sorted because the order of removals does not matter, while a key too
        // many fails just as one too few does.
        QStringList removed = Sent(44);
        removed.sort();
        QStringList expected = c.Removed;
        expected.sort();
        EXPECT_EQ(removed, expected);
        ASSERT_EQ(visual->UndoList().size(), journal + 1);
        EXPECT_EQ(visual->UndoList().back().Kind, 2);
    }

    // A refused store keeps the background the form had.
    storedID = 0;
    server.ClearReceived();
    // The frame left by the last case still has background 4321. The request does go out, hence
    // one store, but the refusal must leave that ID alone and raise one error message.
    visual->RenderBackground();
    EXPECT_EQ(Stores().size(), 1u);
    EXPECT_EQ(visual->BackgroundID, 4321);
    EXPECT_EQ(errors.size(), 1);
}

// A size edit can be refused with a mark, put back to the smallest value allowed, or accepted and
// sent to the server. The steps build on each other: each starts from the sizes the one before
// left.
TEST_F(PictureTools, SizeEditsKeepTheRulesOfCanvasAndPicture)
{
    Open(LocalForm(QStringLiteral("BackgroundID=0,FormWidth=300,FormHeight=300")));
    // Every edit of the background section sits under the caption that names it.
    QWidget* section = visual->panBGProp;
    section->resize(200, 400);
    // Activating the layout computes the geometry at once; the positions compared below would
    // otherwise not yet match the new size.
    section->layout()->activate();
    struct Captioned {
        const char* label;
        const char* text;
        std::vector<QLineEdit*> edits;
    };
    for (const Captioned& c : {Captioned{"labBlobOrigID", "Source imageID", {visual->edtBlobOrigID}},
                               {"labCanvasSize", "Canvas size", {visual->edtCanvasWidth, visual->edtCanvasHeight}},
                               {"labImgSize", "Image", {visual->edtImgWidth, visual->edtImgHeight}}}) {
        SCOPED_TRACE(c.label);
        auto* label = section->findChild<QLabel*>(QLatin1String(c.label));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), QLatin1String(c.text));
        // A label has one buddy, so in a pair of width and height it belongs to the first edit.
        EXPECT_EQ(label->buddy(), c.edits.front());
        for (QLineEdit* edit : c.edits) {
            EXPECT_GT(label->height(), 0);
            // The caption must end above its edit without overlapping it, and the gap has to stay
            // smaller than one edit's height, so that it clearly belongs to that row.
            EXPECT_LE(label->geometry().bottom(), edit->geometry().top());
            EXPECT_LT(edit->geometry().top() - label->geometry().bottom(), edit->height());
        }
    }

    const QString tooSmall = QStringLiteral("Size should be at least 200");
    Type(visual->edtCanvasWidth, "150");
    EXPECT_TRUE(Told(tooSmall));
    EXPECT_TRUE(visual->edtCanvasWidth->styleSheet().contains(QStringLiteral("255, 128, 128")));
    // The refused 150 leaves the width at which the canvas opened: FormWidth=300 gave 308.
    EXPECT_EQ(visual->Background->GetWidth(), 308);
    Type(visual->edtCanvasWidth, "200");
    EXPECT_TRUE(visual->edtCanvasWidth->styleSheet().isEmpty());
    // The limit itself is allowed: 200 clears the mark, resizes the canvas and is sent.
    EXPECT_EQ(visual->Background->GetWidth(), 200);
    EXPECT_TRUE(Sent(41).contains(QStringLiteral("FormWidth=200")));

    OpenWithPicture(640, 480, QStringLiteral("BackgroundID=5"));
    Type(visual->edtImgWidth, "500");
    // 500 is narrower than the loaded picture's 640, so both the box and the text go back to 640.
    EXPECT_EQ(visual->Background->GetPictureWidth(), 640);
    EXPECT_EQ(visual->edtImgWidth->text(), QStringLiteral("640"));
    Type(visual->edtImgWidth, "800");
    EXPECT_EQ(visual->Background->GetPictureWidth(), 800);
    // A box wider than the canvas takes the canvas with it: 640 becomes 800 for both.
    EXPECT_EQ(visual->Background->GetWidth(), 800);
    // A canvas below the picture box takes the box's width.
    Type(visual->edtCanvasWidth, "700");
    EXPECT_EQ(visual->edtCanvasWidth->text(), QStringLiteral("800"));
    EXPECT_EQ(visual->Background->GetWidth(), 800);
    // A percentage while the form has its picture changes nothing.
    server.ClearReceived();
    Type(visual->edtImgWidth, "50%");
    EXPECT_EQ(visual->Background->GetPictureWidth(), 800);
    EXPECT_TRUE(visual->edtImgWidth->styleSheet().isEmpty());
    EXPECT_TRUE(Sent(41).isEmpty());
    // Leaving a marked edit puts the real size back.
    Type(visual->edtImgHeight, "abc");
    // The exit handler is called directly, so no focus change is needed. The height comes back as
    // 480 because widening the box to 800 did not touch it.
    visual->edtSizeExit(visual->edtImgHeight);
    EXPECT_EQ(visual->edtImgHeight->text(), QStringLiteral("480"));
}

// The dialog has no path here, so both runs are cancelled. The first one, at opening, has to
// record BackgroundID=0, or the form would ask again each time; the second finds the form already
// marked and sends nothing.
TEST_F(PictureTools, ACancelledFirstDialogMarksTheFormWithoutBackground)
{
    Open(LocalForm(QStringLiteral("FormWidth=300")));
    EXPECT_EQ(dialog.runs, 1) << "a designer chooses a new form's picture";
    EXPECT_EQ(dialog.asked.Title, QStringLiteral("Choose a background"));
    EXPECT_EQ(dialog.asked.Filter, TFrameVisual::PictureFilter);
    EXPECT_EQ(visual->BackgroundID, 0);
    EXPECT_TRUE(Sent(41).contains(QStringLiteral("BackgroundID=0")));
    server.ClearReceived();
    visual->mnuLoadBackgroundClick();
    EXPECT_EQ(dialog.runs, 2);
    EXPECT_TRUE(Sent(41).isEmpty());
}

// The server must receive the metafile's own bytes, while the frame shows the image decoded from
// them.
TEST_F(PictureTools, AMetafileIsStoredAndShownAtItsOwnSize)
{
    OpenWithPicture(200, 200);
    visual->BackgroundID = 0;
    for (const QByteArray& bytes : {fake::DemoMetafile(), fake::DemoEnhancedMetafile()}) {
        // Both kinds are written under one name whose ending fits neither, so they have to be told
        // apart by content. Opening for writing empties the file left by the first pass.
        const QString path = folder.filePath(QStringLiteral("plan.mf"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        // Closing flushes the bytes before the frame reads the path.
        file.close();
        const std::size_t before = Stores().size();
        dialog.path = path;
        PickFile();
        ASSERT_EQ(Stores().size(), before + 1);
        EXPECT_EQ(Stores().back().stream, bytes) << "the metafile itself is kept";
        ASSERT_NE(visual->Background->GetPictureImage(), nullptr);
        EXPECT_EQ(visual->Background->GetPictureImage()->size(), QSize(800, 500));
        // One known pixel shows that the drawing was really played; the right size alone would
        // also fit a blank image.
        EXPECT_EQ(visual->Background->GetPictureImage()->pixelColor(300, 100), QColor(200, 228, 250));
    }
}

// The first pick is started without waiting and the second follows at once. The result of the
// first must then be dropped, or its bytes would be stored as well, or instead.
TEST_F(PictureTools, AFilePickedWhileTheOneBeforeIsDecodedIsTheOneStored)
{
    OpenWithPicture(200, 200);
    visual->BackgroundID = 0;
    const QString first = folder.filePath(QStringLiteral("first.emf"));
    const QString second = folder.filePath(QStringLiteral("second.wmf"));
    for (const auto& [path, bytes] : {std::pair{first, fake::DemoEnhancedMetafile()}, std::pair{second, fake::DemoMetafile()}}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    dialog.path = first;
    visual->imgOpenFileClick();
    dialog.path = second;
    PickFile();
    PumpFor(200); // time for the first picture's result, were it still taken
    ASSERT_EQ(Stores().size(), 1u);
    EXPECT_EQ(Stores()[0].stream, fake::DemoMetafile());
}

TEST_F(PictureTools, AFileIsStoredOnlyWhenItIsAPicture)
{
    // The file closes when the lambda returns, so its content is complete by the time the dialog
    // hands out the path.
    const auto write = [this](const char* name, const QByteArray& bytes) {
        const QString path = folder.filePath(QLatin1String(name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    };
    QImage room(320, 240, QImage::Format_RGB32);
    room.fill(QColor(20, 120, 40));
    const QByteArray png = PngBytes(room);
    OpenWithPicture(200, 200);
    visual->BackgroundID = 0;

    for (const TRefusedPicture& r : RefusedPictures(png)) {
        SCOPED_TRACE(r.name);
        picture::SetDecoderProgram(r.decoder);
        dialog.path = write(r.name, r.bytes);
        PickFile();
        // The usual decoder is restored straight after the pick, so the missing one of "hall.png"
        // does not spoil the valid picture further down.
        picture::SetDecoderProgram({});
        EXPECT_TRUE(Told(QLatin1String(r.name) + r.told));
    }
    EXPECT_TRUE(Stores().empty()) << "nothing is stored";
    EXPECT_EQ(visual->BackgroundID, 0);
    // The width is still that of the picture from OpenWithPicture: a refusal replaces neither the
    // stored background nor the shown one.
    EXPECT_EQ(visual->Background->GetPictureImage()->width(), 200);

    dialog.path = write("room.png", png);
    PickFile();
    ASSERT_EQ(Stores().size(), 1u);
    EXPECT_EQ(Stores()[0].stream, png);
    EXPECT_EQ(visual->BackgroundID, 4321);
    ASSERT_NE(visual->Background->GetPictureImage(), nullptr);
    EXPECT_EQ(visual->Background->GetPictureImage()->size(), QSize(320, 240)) << "shown once decoded";
    // The canvas began at 200 and must have grown to at least the picture's 320.
    EXPECT_GE(visual->Background->GetWidth(), 320);
    EXPECT_TRUE(Sent(41).contains(QStringLiteral("BackgroundID=4321")));
}

TEST_F(PictureTools, TheClipboardGivesAPictureOnlyWhenItHoldsOne)
{
    OpenWithPicture(200, 200);
    // Returns true at once when the click started no decoding, so the same helper serves an empty
    // clipboard.
    const auto paste = [&] {
        visual->imgFromClipboardClick();
        return PumpUntil([&] { return !visual->DecodingPickedPicture(); });
    };
    const QString noPicture = QStringLiteral("The clipboard's content is no picture; nothing was stored.");
    QGuiApplication::clipboard()->clear();
    ASSERT_TRUE(paste()) << "nothing to decode";
    EXPECT_TRUE(Stores().empty());
    EXPECT_FALSE(Told(noPicture)) << "an empty clipboard offers nothing";

    // Text is no picture: the button says so, as it says of a damaged one.
    QGuiApplication::clipboard()->setText(QStringLiteral("Kas 1 temperatuur"));
    // This clicks the button itself instead of calling the handler, which also covers the
    // connection between the two. No wait follows, because text is refused without being decoded.
    ClickMiddleOf(visual->imgFromClipboard, rtl::TRect{0, 0, visual->imgFromClipboard->width(),
                                                       visual->imgFromClipboard->height()});
    EXPECT_TRUE(Told(noPicture));
    EXPECT_TRUE(Stores().empty());
    EXPECT_EQ(visual->Background->GetPictureImage()->size(), QSize(200, 200)) << "the picture shown stays";

    // Another program's PNG comes as bytes; damaged ones are decoded on the worker and refused.
    QImage offered(260, 220, QImage::Format_RGB32);
    offered.fill(Qt::darkGreen);
    const QByteArray png = PngBytes(offered);
    ASSERT_FALSE(png.isEmpty());
    // The damaged bytes come first, so the single store counted afterwards must stem from the
    // second pass.
    for (const QByteArray& bytes : {png.left(200), png}) {
        auto* mime = new QMimeData;
        mime->setData(QStringLiteral("image/png"), bytes);
        // The clipboard takes ownership of the mime data, so the test does not delete it.
        QGuiApplication::clipboard()->setMimeData(mime);
        ASSERT_TRUE(paste()) << "the offered PNG decoded";
    }
    ASSERT_EQ(Stores().size(), 1u) << "only the whole PNG";
    EXPECT_EQ(Stores()[0].stream, png) << "stored as it was offered";
    EXPECT_EQ(visual->Background->GetPictureImage()->size(), QSize(260, 220));

    QImage copied(300, 220, QImage::Format_RGB32);
    copied.fill(Qt::blue);
    // An image set this way has no PNG bytes from another program to pass on; what reaches the
    // server is a PNG made here, so its size is compared and not its bytes.
    QGuiApplication::clipboard()->setImage(copied);
    ASSERT_TRUE(paste()) << "the copied image decoded";
    ASSERT_EQ(Stores().size(), 2u) << "a canvas the picture's size needs no rendering";
    EXPECT_EQ(QImage::fromData(Stores()[1].stream, "PNG").size(), QSize(300, 220));
    EXPECT_EQ(visual->Background->GetPictureImage()->size(), QSize(300, 220));
    EXPECT_EQ(visual->Background->GetWidth(), 300);
    EXPECT_EQ(visual->Background->GetHeight(), 220);
    // The clipboard outlives the test, so it is emptied for those that follow.
    QGuiApplication::clipboard()->clear();
}

TEST_F(PictureTools, AClipboardPictureNotStoredSaysWhy)
{
    OpenWithPicture(200, 200);
    // Whatever the bytes are, text and metafiles included, they are offered as image/png. The
    // sentence told must therefore follow from the content and not from the declared type.
    const auto paste = [&](const QByteArray& bytes) {
        auto* mime = new QMimeData;
        mime->setData(QStringLiteral("image/png"), bytes);
        QGuiApplication::clipboard()->setMimeData(mime);
        visual->imgFromClipboardClick();
        return PumpUntil([&] { return !visual->DecodingPickedPicture(); });
    };
    QImage room(320, 240, QImage::Format_RGB32);
    room.fill(QColor(20, 120, 40));
    const QByteArray png = PngBytes(room);
    for (const TRefusedPicture& r : RefusedPictures(png)) {
        SCOPED_TRACE(r.name);
        picture::SetDecoderProgram(r.decoder);
        ASSERT_TRUE(paste(r.bytes)) << "the offered bytes decoded";
        picture::SetDecoderProgram({});
        EXPECT_TRUE(Told(QStringLiteral("The clipboard's content") + r.told));
    }
    EXPECT_TRUE(Stores().empty()) << "nothing is stored";

    // A store the server refuses is told as a picked file's is, and the picture shown stays.
    storedID = 0;
    ASSERT_TRUE(paste(png));
    // The count shows that this time the picture was sent and the refusal came from the server,
    // unlike the cases above, which never got that far.
    EXPECT_EQ(Stores().size(), 1u);
    EXPECT_TRUE(Told(QStringLiteral("Save changes failed")));
    EXPECT_EQ(visual->Background->GetPictureImage()->size(), QSize(200, 200));

    storedID = 4321;
    ASSERT_TRUE(paste(png));
    // The total includes the refused request, so the accepted one is the second.
    ASSERT_EQ(Stores().size(), 2u);
    EXPECT_EQ(visual->Background->GetPictureImage()->size(), QSize(320, 240));
    QGuiApplication::clipboard()->clear();
}

// The 800 × 600 picture is shown at half size, so a distance on the canvas counts double in the
// picture. A box from 20 to 20 + 360 = 380 gives a crop from 40 to 760.
TEST_F(PictureTools, CropMarginsFollowThePictureBoxOnTheCanvas)
{
    OpenWithPicture(800, 600);
    visual->Background->SetWidth(400);
    visual->Background->SetHeight(300);
    visual->Background->SetPictureWidth(400);
    visual->Background->SetPictureHeight(300);
    visual->imgCropClick();
    ASSERT_TRUE(visual->Background->IsCropping());
    // While cropping, the resizer holds the picture itself, so moving its bounds sets the margins.
    EXPECT_EQ(visual->CurrentResizer->Target, visual->Background->Picture);
    std::int32_t left = 20, top = 0, width = 360, height = 290;
    visual->Background->Picture->SetBounds(left, top, width, height);
    // The same button ends the crop: it takes over the margins, sends them and renders the
    // background once.
    visual->imgCropClick();
    EXPECT_FALSE(visual->Background->IsCropping());
    EXPECT_EQ(visual->Background->GetCropFromX(), 40);
    EXPECT_EQ(visual->Background->GetCropToX(), 760);
    EXPECT_TRUE(Sent(41).contains(QStringLiteral("CropFromX=40")));
    EXPECT_EQ(Stores().size(), 1u);
}

// Two limits are tried from both sides: designing starts at level 20, and the source ID and debug
// panel open at 40.
TEST_F(PictureTools, DesignRightsFollowTheLevel)
{
    Open(PictureForm());
    visual->ControlMouseDown(visual->FindControl(1), ui::mbLeft, NoKeys, 0, 0);
    for (std::int32_t level : {10, 20, 39, 40}) {
        SCOPED_TRACE(level);
        SetLevel(level);
        // Design mode is switched on even for level 10, so that ApplyUserLevel has something to
        // take away there.
        visual->SetDesignMode(true);
        // Emptied in each pass, because the number of messages that ApplyUserLevel causes is
        // counted below: one when the right is missing, none otherwise.
        serverMainWindow->received.clear();
        visual->ControlMouseDown(visual->FindControl(1), ui::mbLeft, NoKeys, 0, 0);
        visual->ApplyUserLevel();
        const bool designer = level >= 20;
        EXPECT_EQ(visual->mnuLoadBackground->isVisible(), designer);
        EXPECT_EQ(visual->mnuDesignMode->isVisible(), designer);
        EXPECT_EQ(visual->actOntwerpweergave1->isVisible(), designer);
        EXPECT_EQ(visual->DesignMode, designer);
        const auto closes = std::count_if(serverMainWindow->received.begin(), serverMainWindow->received.end(),
                                          [](const auto& m) { return m.Message == sys::WM_APP + 534; });
        EXPECT_EQ(closes, designer ? 0 : 1);
        EXPECT_EQ(visual->edtBlobOrigID->isEnabled(), level >= 40);
        // isHidden reads the panel's own flag; isVisible would also depend on whether its parents
        // are shown.
        EXPECT_EQ(!visual->panDebugInfo->isHidden(), level >= 40);
        // Below level 40 the grid leaves out one property. With one fixed row and 12 properties it
        // would have 13 rows at level 40 and 12 at level 20.
        if (designer)
            EXPECT_EQ(visual->grdProperties->RowCount(),
                      visual->PropertyList.Count() + visual->grdProperties->FixedRows() - (level >= 40 ? 0 : 1));
    }

    // Design mode shows the grid; leaving it hides it.
    visual->SetDesignMode(false);
    // Design mode is switched off before it is switched on, so the grid has to appear through this
    // call and not be left over from the loop.
    visual->SetDesignMode(true);
    EXPECT_TRUE(visual->RootControl->ShowGrid);
    visual->SetDesignMode(false);
    EXPECT_FALSE(visual->RootControl->ShowGrid);
}

TEST_F(PictureTools, TheDrawingOrderMovesControlAndRecordTogether)
{
    Open(PictureForm());
    visual->RebuildZOrderList();
    const int n = visual->lstZOrder->count();
    // The moves below go as far as index 3, which needs four entries.
    ASSERT_GE(n, 4);
    // Each list entry carries its object's ID as user data, which links it to the records and to
    // the children.
    const auto entry = [this](int i) { return visual->lstZOrder->item(i)->data(Qt::UserRole).toInt(); };

    // The topmost entry one step down: its record position and its place among the children.
    std::vector<std::int32_t> before = RecordOrder();
    std::int32_t id = entry(0);
    int place = ChildIndex(id);
    // With four records a, b, c, d the topmost is d, and the move leaves a, b, d, c. The child
    // index drops by one in step with that.
    visual->MoveZOrder(0, 2);
    std::vector<std::int32_t> after = RecordOrder();
    EXPECT_EQ(after[n - 2], before[n - 1]);
    EXPECT_EQ(after[n - 1], before[n - 2]);
    EXPECT_EQ(ChildIndex(id), place - 1);
    EXPECT_FALSE(Sent(41).filter(QStringLiteral("SortOrderObjects=")).isEmpty());

    // The bottom entry to the top.
    before = after;
    id = entry(n - 1);
    visual->MoveZOrder(n - 1, 0);
    after = RecordOrder();
    // The list's last entry is the first record, so moving it to the top puts it last among the
    // records and at the highest index among the children.
    EXPECT_EQ(after.back(), before.front());
    EXPECT_EQ(ChildIndex(id), visual->Background->GetControlCount() - 1);

    // Outside the list nothing moves.
    before = after;
    // Valid entries run from 0 to n - 1, so these two lie just outside either end.
    visual->MoveZOrder(-1, 0);
    visual->MoveZOrder(n, 0);
    EXPECT_EQ(RecordOrder(), before);

    // A server of protocol 140 keeps no order: only the control moves.
    session->ServerInfo.ProtocolVersion = 140;
    id = entry(0);
    place = ChildIndex(id);
    visual->MoveZOrder(0, 3);
    EXPECT_EQ(RecordOrder(), before);
    EXPECT_EQ(ChildIndex(id), 0);
    // The protocol goes back to its default, or the next step would skip the store it wants
    // refused.
    session->ServerInfo.ProtocolVersion = fake::DemoInstallation::DefaultProtocol;

    // A refused store puts the record back; the control moves all the same.
    plant.Tables().Refuse(5);
    id = entry(1);
    place = ChildIndex(id);
    visual->MoveZOrder(1, 1);
    // The order noted before the moves outside the list is still the right one to compare with,
    // since no step after it was allowed to change the records.
    EXPECT_EQ(RecordOrder(), before);
    EXPECT_EQ(ChildIndex(id), place + 1);
}
