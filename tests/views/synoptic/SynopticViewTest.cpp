// The synoptic view on the demo installation: the picture form with its background and live
// values, the form keys that size the background, the value editor, and what repaints.
#include "SynopticFixtures.h"
#include "platform/picture/DecoderChild.h"

#include "app/core/EventChannels.h"
#include "app/core/PopupMessages.h"
#include "localdb/DefParameter.h"
#include "platform/rtl/StringList.h"
#include "sessionui/RemoteGdiImageObject.h"
#include "demo/plant/DemoImages.h"
#include "demo/server/FakeFrames.h"
#include "tests/support/FaultyDecoders.h"
#include "tests/support/CostlyMetafile.h"
#include "tests/support/TiledPng.h"
#include "views/synoptic/VisuParCell.h"
#include "views/synoptic/VisuParList.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QLabel>
#include <QDialog>
#include <QPaintEvent>
#include <QApplication>

namespace {

constexpr unsigned WM_CONTENT_RECT = sys::WM_APP + 520;
constexpr std::uint32_t RoomTemperature = 9;

QRect HostRect(TVisuBase* control)
{
    rtl::TRect r;
    BrakvelControls::TBrakvelControl::GetHostRect(control, r);
    return QRect(r.Left, r.Top, r.Width(), r.Height());
}

// Collects the areas a widget paints.
class TPaintWatch : public QObject {
public:
    explicit TPaintWatch(QWidget* widget) { widget->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent*>(event)->region();
        return false;
    }
    QRegion painted;
};

TEST_F(SynopticView, ThePictureFormShowsItsBackgroundAndLiveValuesWithTheirUnits)
{
    Open(PictureForm());
    ASSERT_TRUE(PumpUntil([&] { return visual->BackgroundShown; }, 5000));
    EXPECT_EQ(panel.Count(WM_VIEW_HAS_CONTENT), 1);
    // The form has no size keys: the background takes the picture's own size, and the host is
    // asked to fit it.
    EXPECT_EQ(visual->Background->GetWidth(), 800);
    EXPECT_EQ(visual->Background->GetHeight(), 500);
    ASSERT_GE(panel.Count(WM_CONTENT_RECT), 1);
    EXPECT_EQ(panel.rects.back().Width(), 802);
    EXPECT_EQ(panel.rects.back().Height(), 512);

    for (std::int32_t id : {1, 2}) {
        TVisuParameter* value = Value(id);
        ASSERT_NE(value, nullptr) << id;
        EXPECT_TRUE(value->Binding().Resolved) << id;
        EXPECT_TRUE(value->ShownText().endsWith(QStringLiteral("°C"))) << value->ShownText().toStdString();
        EXPECT_EQ(value->GetWidth(), 96);
        EXPECT_EQ(value->GetTerminalID(), id);
        // The tooltip names the group and the parameter.
        EXPECT_TRUE(value->GetHint().startsWith(value->GetScadaName() + QStringLiteral(" - "))) << id;
        EXPECT_FALSE(value->GetParName().isEmpty());
    }
    EXPECT_EQ(Value(1)->GetLeft(), 132);
    EXPECT_EQ(Value(1)->GetTerminalName().isEmpty(), false);

    const QImage picture = Grab("synoptic-picture-form");
    const QPoint origin(visual->Background->GetAbsoluteRect().Left, visual->Background->GetAbsoluteRect().Top);
    // The sky of the drawing, the greenhouse's white wall, and the value box with dark text.
    EXPECT_TRUE(NearColor(picture, origin + QPoint(20, 20), QColor(0xee, 0xf3, 0xf6)));
    EXPECT_TRUE(NearColor(picture, origin + QPoint(100, 350), Qt::white));
    const QRect box(origin + QPoint(132, 240), QSize(96, 24));
    int dark = 0;
    for (int x = box.left() + 2; x < box.right() - 2; ++x)
        for (int y = box.top() + 2; y < box.bottom() - 2; ++y)
            dark += qGray(picture.pixel(x, y)) < 100 ? 1 : 0;
    EXPECT_GT(dark, 20);
}

TEST_F(SynopticView, APushedValueRepaintsItsOwnControlOnly)
{
    const fake::DemoPlant::Group* kas1 = plant.Plant().FindGroup(1, 1);
    const fake::DemoPlant::Group* kas2 = plant.Plant().FindGroup(2, 1);
    ASSERT_TRUE(kas1 && kas2);
    plant.Plant().Write(*kas1, RoomTemperature, 18.25);
    plant.Plant().Write(*kas2, RoomTemperature, 19.25);
    Open(PictureForm());
    ASSERT_TRUE(PumpUntil([&] {
        return visual->BackgroundShown && Value(1) && Value(1)->ShownText().contains(QStringLiteral("18")) &&
               Value(2)->ShownText().contains(QStringLiteral("19"));
    }, 5000));
    // The whole picture is drawn once more half a second after the background came.
    ASSERT_TRUE(PumpUntil([&] { return visual->PictureTimer == 0; }, 2000));
    // A transparent control asks for the picture under it, not for the whole picture.
    for (bool transparent : {false, true}) {
        Value(1)->SetTransparent(transparent);
        Grab(transparent ? "synoptic-before-transparent" : "synoptic-before");
        PumpFor(100);
        TPaintWatch watch(visual->UIHost);
        const QString before = Value(1)->ShownText();
        plant.Plant().Write(*kas1, RoomTemperature, transparent ? 23.75 : 21.5);
        ASSERT_TRUE(PumpUntil([&] { return Value(1)->ShownText() != before; }, 5000));
        PumpFor(50);
        const QRect first = HostRect(Value(1));
        const QRect second = HostRect(Value(2));
        // The parameter list shows the same temperature in its first cell.
        auto* list = dynamic_cast<TVisuParList*>(visual->FindControl(fake::DemoInstallation::ParListObjectID));
        ASSERT_NE(list, nullptr);
        // A cell keeps its own height below the list's header, whatever of it the list shows.
        QRect cell = HostRect(list->Cell(0));
        cell.setHeight(list->Cell(0)->GetHeight());
        EXPECT_TRUE(watch.painted.intersects(first)) << transparent;
        EXPECT_TRUE(watch.painted.intersects(cell)) << transparent;
        EXPECT_FALSE(watch.painted.intersects(second)) << transparent;
        EXPECT_TRUE((watch.painted - QRegion(first.adjusted(-1, -1, 1, 1)) - QRegion(cell.adjusted(-1, -1, 1, 1)))
                        .isEmpty())
            << transparent;
    }
}

// The controls a packet visits are gathered once and kept while the picture holds still: a
// control placed later, on another terminal, still shows the values pushed after it came, and
// one taken away is no longer visited.
TEST_F(SynopticView, AControlPlacedOnTheLivePictureShowsTheValuesPushedAfterIt)
{
    const fake::DemoPlant::Group* kas2 = plant.Plant().FindGroup(2, 1);
    ASSERT_TRUE(kas2);
    Open(PictureForm());
    ASSERT_TRUE(PumpUntil([&] { return visual->BackgroundShown && Value(1) && Value(1)->Binding().Resolved; }, 5000));
    TObjectsPerFormExList& objects = *visual->ViewInfo()->Objects;
    auto* record = new TObjectPerFormRecord;
    record->FormID = fake::DemoInstallation::PictureFormID;
    record->ObjectNo = 1;
    record->SetPropertiesText(QStringLiteral(
        "Left=400,Top=300,Width=96,Height=22,Parameter.CanID=2,Parameter.ScadaGroupID=1,Parameter.ParID=%1")
                                  .arg(RoomTemperature));
    const std::int32_t id = objects.AddRecord(record);
    ASSERT_TRUE(PumpUntil([&] { return Value(id) != nullptr; }, 5000));
    for (double value : {24.5, 25.5, 24.5}) {
        plant.Plant().Write(*kas2, RoomTemperature, value);
        const QString shown = QString::number(value).replace(QLatin1Char('.'), QLatin1Char(','));
        EXPECT_TRUE(PumpUntil([&] {
            return Value(id)->ShownText().contains(shown) ||
                   Value(id)->ShownText().contains(QString::number(value));
        }, 5000)) << value << " shows " << Value(id)->ShownText().toStdString();
    }
    objects.DeleteRecord(objects.FindByID(id));
    ASSERT_TRUE(PumpUntil([&] { return Value(id) == nullptr; }, 5000));
    // Below the plant's daily range, so that the value told is never the one shown before.
    plant.Plant().Write(*plant.Plant().FindGroup(1, 1), RoomTemperature, 12.5);
    EXPECT_TRUE(PumpUntil([&] {
        return Value(1)->ShownText().contains(QStringLiteral("12,5")) ||
               Value(1)->ShownText().contains(QStringLiteral("12.5"));
    }, 5000)) << Value(1)->ShownText().toStdString();
}

// A packet looks each bound group up once for all the controls on it: controls of two groups of
// one terminal each show their own group's value, and one of a group the session lacks shows none.
TEST_F(SynopticView, ControlsOfSeveralGroupsOfOneTerminalEachShowTheirOwnGroupsValue)
{
    Open(PictureForm());
    ASSERT_TRUE(PumpUntil([&] { return visual->BackgroundShown && Value(1) && Value(1)->Binding().Resolved; }, 5000));
    TObjectsPerFormExList& objects = *visual->ViewInfo()->Objects;
    const auto place = [&](int top, std::uint32_t group) {
        auto* record = new TObjectPerFormRecord;
        record->FormID = fake::DemoInstallation::PictureFormID;
        record->ObjectNo = 1;
        record->SetPropertiesText(QStringLiteral("Left=400,Top=%1,Width=96,Height=22,Parameter.CanID=1,"
                                                 "Parameter.ScadaGroupID=%2,Parameter.ParID=%3")
                                      .arg(top)
                                      .arg(group)
                                      .arg(RoomTemperature));
        return objects.AddRecord(record);
    };
    const std::int32_t second = place(300, 2);
    const std::int32_t missing = place(340, 77);
    ASSERT_TRUE(PumpUntil([&] { return Value(second) && Value(missing); }, 5000));
    const auto shows = [&](std::int32_t id, const QString& value) {
        return Value(id)->ShownText().contains(value) ||
               Value(id)->ShownText().contains(QString(value).replace(QLatin1Char('.'), QLatin1Char(',')));
    };
    plant.Plant().Write(*plant.Plant().FindGroup(1, 1), RoomTemperature, 16.5);
    plant.Plant().Write(*plant.Plant().FindGroup(1, 2), RoomTemperature, 26.5);
    EXPECT_TRUE(PumpUntil([&] { return shows(1, QStringLiteral("16.5")) && shows(second, QStringLiteral("26.5")); },
                          5000))
        << Value(1)->ShownText().toStdString() << " / " << Value(second)->ShownText().toStdString();
    EXPECT_FALSE(Value(missing)->Binding().Resolved);
}

TEST_F(SynopticView, ALostLinkGreysEveryValueUntilTheSessionIsReadyAgain)
{
    Open(PictureForm());
    ASSERT_TRUE(PumpUntil([&] { return visual->BackgroundShown && Value(1) && Value(1)->Binding().Resolved; }, 5000));
    ASSERT_TRUE(PumpUntil([&] { return visual->PictureTimer == 0; }, 2000));
    plant.PushIntervalMs = 3600 * 1000;
    auto* list = dynamic_cast<TVisuParList*>(visual->FindControl(fake::DemoInstallation::ParListObjectID));
    ASSERT_NE(list, nullptr);
    // Pixels of the value box's dark text, of the list cell's green value, and of either in the
    // grey of a value that is not current.
    struct Inks {
        int dark = 0;
        int green = 0;
        int grey = 0;
    };
    const auto inks = [&](const char* name) {
        const QImage picture = Grab(name);
        Inks found;
        for (const QRect& box : {HostRect(Value(1)), HostRect(list->Cell(0))})
            for (int x = box.left() + 2; x < box.right() - 2; ++x)
                for (int y = box.top() + 2; y < box.bottom() - 2; ++y) {
                    const QRgb pixel = picture.pixel(x, y);
                    const bool neutral = std::abs(qRed(pixel) - qGreen(pixel)) < 8 && std::abs(qGreen(pixel) - qBlue(pixel)) < 8;
                    found.dark += neutral && qGray(pixel) < 60 ? 1 : 0;
                    found.green += qGreen(pixel) > qRed(pixel) + 40 && qGreen(pixel) > qBlue(pixel) + 80 ? 1 : 0;
                    found.grey += neutral && qGray(pixel) > 110 && qGray(pixel) < 150 ? 1 : 0;
                }
        return found;
    };
    const auto server = static_cast<std::uint32_t>(session->ServerID());
    const Inks live = inks("synoptic-values-live");
    EXPECT_GT(live.dark, 20);
    EXPECT_GT(live.green, 20);
    NotifyEvent(server, 2, 3, 0);
    EXPECT_FALSE(Value(1)->ValuesCurrent);
    EXPECT_FALSE(list->Cell(0)->ValuesCurrent);
    const Inks lost = inks("synoptic-values-lost");
    EXPECT_LT(lost.dark, live.dark / 4);
    EXPECT_LT(lost.green, live.green / 2);
    EXPECT_GT(lost.grey, live.grey + 40);
    NotifyEvent(server, 2, 2, 0);
    EXPECT_TRUE(Value(1)->ValuesCurrent);
    const Inks back = inks("synoptic-values-back");
    EXPECT_EQ(back.dark, live.dark);
    EXPECT_EQ(back.green, live.green);
}

TEST_F(SynopticView, ABindingFindsItsGroupDefinitionValueAndEnumeration)
{
    struct TCase {
        std::int32_t Terminal;
        std::int32_t Group;
        std::int32_t ParID;
        bool Unit;
        bool Resolved;
        int EnumItems; // -1: none made
    };
    const TCase cases[] = {
        {1, 1, 9, true, true, -1},   // with its unit
        {1, 1, 9, false, true, -1},  // the bare value
        {-1, 1, 9, true, true, -1},  // the terminal from the first list holding the group
        {1, 1, 12, true, true, 3},   // every item of its enumeration
        {1, 1, 6, true, true, 2},    // only the items its selection names
        {1, 77, 9, true, false, -1}, // no such group
        {1, 1, 5000, true, false, -1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.ParID);
        TVisuParameter value;
        value.SetClient(session.get());
        value.SetShowUnit(c.Unit);
        value.SetTerminalID(c.Terminal);
        value.SetScadaGroupID(c.Group);
        value.SetParID(c.ParID);
        TVisuCanPN& binding = value.Binding();
        EXPECT_EQ(binding.Resolved, c.Resolved);
        EXPECT_EQ(value.ShownText() == QStringLiteral(" -"), !c.Resolved);
        if (c.Resolved) {
            EXPECT_EQ(value.GetTerminalID(), 1);
            EXPECT_EQ(binding.ValueText.endsWith(QStringLiteral("°C")), c.Unit && c.ParID == 9);
            EXPECT_EQ(binding.EnumItems ? binding.EnumItems->Count() : -1, c.EnumItems);
        }
        if (c.ParID == 6 && binding.EnumItems) {
            EXPECT_EQ(binding.EnumItems->Names(0), QStringLiteral("0"));
        }
    }
    // The same number again leaves the binding alone.
    TVisuParameter value;
    value.SetClient(session.get());
    value.SetTerminalID(1);
    value.SetScadaGroupID(1);
    value.SetParID(9);
    value.Binding().Changed = false;
    value.SetParID(9);
    EXPECT_FALSE(value.Binding().Changed);
}

TEST_F(SynopticView, FormKeysSizeTheBackgroundAndChooseItsBlobs)
{
    struct TCase {
        const char* Keys;
        int Width, Height;
        bool Shown;
    };
    const TCase cases[] = {
        {"BackgroundID=2,ImgW=800,ImgH=600,FormWidth=1024,FormHeight=500", 1024, 600, true},
        {"BackgroundID=2,FormWidth=640", 800, 500, true},
        {"BackgroundID=0", 208, 208, false},
    };
    for (const TCase& c : cases) {
        delete visual;
        visual = new TFrameVisual(&panel);
        panel.received.clear();
        SCOPED_TRACE(c.Keys);
        Open(LocalForm(QLatin1String(c.Keys)));
        if (c.Shown) {
            ASSERT_TRUE(PumpUntil([&] { return visual->BackgroundShown; }, 5000)) << c.Keys;
        }
        EXPECT_EQ(visual->Background->GetWidth(), c.Width) << c.Keys;
        EXPECT_EQ(visual->Background->GetHeight(), c.Height) << c.Keys;
    }
    EXPECT_EQ(visual->Background->GetPictureImage(), nullptr);

    // An original image: the first blob fetches it, the second the cut picture; the crop keys
    // are read, a negative one as 0.
    delete visual;
    visual = new TFrameVisual(&panel);
    panel.received.clear();
    Open(LocalForm(QStringLiteral("BackgroundID=2,BGOrigID=1,FormWidth=300,FormHeight=200,CropFromX=10,"
                                  "CropToX=90,CropFromY=-4,CropToY=50")));
    EXPECT_EQ(visual->ViewInfo()->Blob->BlobID, 1u);
    ASSERT_NE(visual->ViewInfo()->SecondBlob, nullptr);
    EXPECT_EQ(visual->ViewInfo()->SecondBlob->BlobID, 2u);
    EXPECT_EQ(visual->Background->GetCropFromX(), 10);
    EXPECT_EQ(visual->Background->GetCropFromY(), 0);
    EXPECT_EQ(visual->Background->GetCropToX(), 90);
    ASSERT_TRUE(PumpUntil([&] { return visual->BackgroundShown; }, 5000));
    EXPECT_EQ(visual->Background->GetWidth(), 300);
    EXPECT_EQ(visual->BGOrigID, 1);
}

// The demo installation's two forms on metafile pictures of the greenhouses: the picture is drawn
// at its own size under the form's live values.
class MetafileView : public SynopticView, public testing::WithParamInterface<std::uint32_t> {};

TEST_P(MetafileView, TheFormShowsItsPictureUnderItsValues)
{
    Open(static_cast<TFormsRecord*>(session->Tables->Forms->FindByID(GetParam())));
    ASSERT_TRUE(PumpUntil([&] { return visual->BackgroundShown; }, 5000));
    EXPECT_EQ(visual->Background->GetWidth(), 800);
    EXPECT_EQ(visual->Background->GetHeight(), 500);
    ASSERT_NE(Value(16 + (GetParam() == fake::DemoInstallation::MetafileFormID ? 0 : 2)), nullptr);
    const QImage picture =
        Grab(GetParam() == fake::DemoInstallation::MetafileFormID ? "synoptic-wmf-form" : "synoptic-emf-form");
    const QPoint origin(visual->Background->GetAbsoluteRect().Left, visual->Background->GetAbsoluteRect().Top);
    // Sky, glass, grass, a red square of the bitmap, and the dark green title.
    EXPECT_TRUE(NearColor(picture, origin + QPoint(300, 100), QColor(200, 228, 250)));
    EXPECT_TRUE(NearColor(picture, origin + QPoint(150, 300), QColor(235, 245, 235)));
    EXPECT_TRUE(NearColor(picture, origin + QPoint(400, 420), QColor(120, 170, 90)));
    EXPECT_TRUE(NearColor(picture, origin + QPoint(42, 75), QColor(200, 40, 40)));
    int title = 0;
    for (int x = 24; x < 224; ++x)
        for (int y = 24; y < 56; ++y)
            title += NearColor(picture, origin + QPoint(x, y), QColor(20, 60, 20)) ? 1 : 0;
    EXPECT_GT(title, 100);
}

INSTANTIATE_TEST_SUITE_P(SynopticView, MetafileView,
                         testing::Values(fake::DemoInstallation::MetafileFormID,
                                         fake::DemoInstallation::EnhancedMetafileFormID));

TEST_F(SynopticView, ARefusedBackgroundKeepsItsFormWithItsControlsAndSaysWhy)
{
    QByteArray damagedPng;
    {
        QBuffer buffer(&damagedPng);
        buffer.open(QIODevice::WriteOnly);
        QImage image(64, 64, QImage::Format_RGB32);
        image.fill(Qt::red);
        image.save(&buffer, "PNG");
    }
    damagedPng = damagedPng.left(60) + QByteArray(40, '\x55');
    // A file that is there but cannot be run.
    const TFaultyDecoders faulty;
    ASSERT_TRUE(faulty.Made());
    const QString costly = QStringLiteral("The background of this form is not shown: too costly to show.");
    const QString damaged = QStringLiteral("The background of this form is not shown: damaged.");
    const struct {
        const char* what;
        QByteArray bytes;
        QString keys; // beside the background's
        QString reason;
        QSize size; // the form's, 0 where it takes in its controls
        QString decoder = {}; // the decoder program, when not the one built
        const char* misbehave = ""; // what the decoder is asked to do instead of decoding
        int waitMs = 5000;
    } cases[] = {
        {"costly metafile", CostlyMetafile(), QStringLiteral(",FormWidth=640,FormHeight=400"), costly, {640, 400}},
        {"metafile cut off in its records", fake::DemoMetafile().left(301), {}, damaged, {}},
        {"metafile whose header claims bounds of +-2^31",
         EmfWithHeaderRects({INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}, {0, 0, 0, 0}), {},
         QStringLiteral("The background of this form is not shown: no drawable size."), {}},
        {"damaged PNG", damagedPng, QStringLiteral(",FormWidth=500,FormHeight=300"), damaged, {500, 300}},
        {"no picture at all", QByteArray("just some text, no picture"), {},
         QStringLiteral("The background of this form is not shown: not a picture."), {}},
        {"a picture without the decoder beside the program", fake::DemoMetafile(), {},
         QStringLiteral("The background of this form is not shown: the picture decoder is not beside the program."), {},
         QStringLiteral("/nonexistent/zurpicturedecoder")},
        {"a decoder that may not be run", fake::DemoMetafile(), {},
         QStringLiteral("The background of this form is not shown: the picture decoder beside the program may not be run."), {},
         faulty.notExecutable},
        {"a decoder that is no program", fake::DemoMetafile(), {},
         QStringLiteral("The background of this form is not shown: the picture decoder is damaged or is another program."), {},
         faulty.notAProgram},
        {"a decoder stopped", fake::DemoMetafile(), {},
         QStringLiteral("The background of this form is not shown: the picture decoder was stopped for more than 1 s."), {},
         {}, "stop"},
        {"a decoder killed from outside", fake::DemoMetafile(), {},
         QStringLiteral("The background of this form is not shown: the picture decoder was ended from outside."), {}, {},
         "killed"},
        {"a decoder that sleeps", fake::DemoMetafile(), {},
         QStringLiteral("The background of this form is not shown: the picture decoder gave no answer within 20 s."), {}, {},
         "sleep", 30000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Kept on the server as a station stored it, as the picture form's background.
        TRemoteGdiImageObject stored(session.get());
        stored.Content().buffer() = c.bytes;
        ASSERT_TRUE(stored.SaveToServer());
        PictureForm()->SetPropertiesText(QStringLiteral("BackgroundID=%1").arg(stored.BlobID) + c.keys);
        delete visual;
        panel.received.clear();
        panel.args.clear();
        panel.rects.clear();
        visual = new TFrameVisual(&panel);
        picture::SetDecoderProgram(c.decoder);
        qputenv("ZUR_PICTURE_DECODER_MISBEHAVE", c.misbehave);
        Open(PictureForm());
        const bool missing = PumpUntil([&] { return visual->BackgroundMissing && Value(1) && Value(2); }, c.waitMs);
        qunsetenv("ZUR_PICTURE_DECODER_MISBEHAVE");
        picture::SetDecoderProgram({});
        ASSERT_TRUE(missing) << "the form without its background, with its values";
        const auto* bar = visual->findChild<QLabel*>(QStringLiteral("lblBackgroundMissing"));
        ASSERT_NE(bar, nullptr);
        EXPECT_FALSE(bar->isHidden());
        EXPECT_EQ(bar->text(), c.reason) << bar->text().toStdString();
        EXPECT_FALSE(visual->BackgroundShown);
        EXPECT_EQ(visual->Background->GetPictureImage(), nullptr);
        EXPECT_EQ(visual->ViewInfo()->Blob->Content().size(), 0) << "the bytes of the refused picture are kept";
        // Said where it stays: no strip that goes by itself.
        if (TPopupMsgPanel* strip = PopupStrip()) {
            EXPECT_TRUE(strip->Messages().empty());
        }

        // The form keeps the size its keys give, or the room its controls take.
        if (c.size.isEmpty()) {
            for (std::int32_t id : {1, 2}) {
                EXPECT_GE(visual->Background->GetWidth(), Value(id)->GetLeft() + Value(id)->GetWidth()) << id;
                EXPECT_GE(visual->Background->GetHeight(), Value(id)->GetTop() + Value(id)->GetHeight()) << id;
            }
        } else {
            EXPECT_EQ(visual->Background->GetWidth(), c.size.width());
            EXPECT_EQ(visual->Background->GetHeight(), c.size.height());
        }
        ASSERT_GE(panel.Count(WM_CONTENT_RECT), 1) << "the host asked to fit the form";
        EXPECT_GE(panel.rects.back().Width(), visual->Background->GetWidth() + 2);
        // The bar above the form takes room of its own.
        EXPECT_GT(panel.rects.back().Height(), visual->Background->GetHeight() + 12);

        // Its live values are drawn on the plain area.
        ASSERT_TRUE(PumpUntil([&] { return Value(1)->ShownText().endsWith(QStringLiteral("°C")); }, 5000));
        const QImage form = Grab(c.size.isEmpty() ? "synoptic-missing-background-fitted" : "synoptic-missing-background");
        const QRect box = HostRect(Value(1));
        int dark = 0;
        for (int x = box.left() + 2; x < box.right() - 2; ++x)
            for (int y = box.top() + 2; y < box.bottom() - 2; ++y)
                dark += qGray(form.pixel(x, y)) < 100 ? 1 : 0;
        EXPECT_GT(dark, 20) << "the value's text";
        // The frame with the bar above the form, for a look.
        SavePicture(visual->grab().toImage(), c.size.isEmpty() ? "synoptic-missing-background-frame-fitted"
                                                                : "synoptic-missing-background-frame");
        if (c.reason == costly) {
            // The bar speaks the language the frame is translated into.
            VuskCore->SetLanguage(1);
            visual->TranslateFrame();
            EXPECT_EQ(bar->text(), QStringLiteral("De achtergrond van dit formulier wordt niet getoond: te kostbaar om te tonen."));
            VuskCore->SetLanguage(2);
            visual->TranslateFrame();
            EXPECT_EQ(bar->text(), costly);
        }
    }
}

TEST_F(SynopticView, NewContentRefusedUnderTheBlobShownGivesTheFormAndItsBarAtOnce)
{
    QImage good(800, 500, QImage::Format_RGB32);
    good.fill(QColor(200, 228, 250));
    TRemoteGdiImageObject stored(session.get());
    stored.Content().buffer() = PngBytes(good);
    ASSERT_TRUE(stored.SaveToServer());
    PictureForm()->SetPropertiesText(QStringLiteral("BackgroundID=%1").arg(stored.BlobID));
    Open(PictureForm());
    ASSERT_TRUE(PumpUntil([&] { return visual->BackgroundShown && Value(1) && Value(2); }, 5000))
        << "the good picture shown with its values";

    // The blob gets a costly metafile under the same number, and the server says it changed.
    stored.Content().buffer() = CostlyMetafile();
    ASSERT_TRUE(stored.SaveToServer());
    panel.rects.clear();
    server.Send(fake::Frame{0, 0, fake::Message('t', 23, QByteArray(6, 0) + fake::U32(stored.BlobID) + fake::U32(0))});
    const auto* bar = visual->findChild<QLabel*>(QStringLiteral("lblBackgroundMissing"));
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return !bar->isHidden(); }, 5000)) << "the bar saying why the picture is gone";
    EXPECT_EQ(bar->text(), QStringLiteral("The background of this form is not shown: too costly to show."));
    EXPECT_FALSE(visual->BackgroundShown);
    EXPECT_EQ(visual->Background->GetPictureImage(), nullptr);
    for (std::int32_t id : {1, 2}) {
        EXPECT_GE(visual->Background->GetWidth(), Value(id)->GetLeft() + Value(id)->GetWidth()) << id;
        EXPECT_GE(visual->Background->GetHeight(), Value(id)->GetTop() + Value(id)->GetHeight()) << id;
    }
    ASSERT_FALSE(panel.rects.empty()) << "the host asked to fit the form and its bar";
    EXPECT_GT(panel.rects.back().Height(), visual->Background->GetHeight() + 12);
}

// A designer who gives a form whose background was refused a picture of his own from the
// clipboard sees that picture, and no longer the bar saying why the form has none.
TEST_F(SynopticView, AGoodClipboardPictureTakesTheBarOfARefusedBackgroundAway)
{
    TRemoteGdiImageObject stored(session.get());
    stored.Content().buffer() = CostlyMetafile();
    ASSERT_TRUE(stored.SaveToServer());
    PictureForm()->SetPropertiesText(QStringLiteral("BackgroundID=%1,FormWidth=640,FormHeight=400").arg(stored.BlobID));
    Open(PictureForm());
    const auto* bar = visual->findChild<QLabel*>(QStringLiteral("lblBackgroundMissing"));
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return visual->BackgroundMissing && !bar->isHidden(); }, 5000))
        << "the bar saying the background is too costly";

    QImage offered(320, 240, QImage::Format_RGB32);
    offered.fill(Qt::darkGreen);
    auto* mime = new QMimeData;
    mime->setData(QStringLiteral("image/png"), PngBytes(offered));
    QGuiApplication::clipboard()->setMimeData(mime);
    visual->imgFromClipboardClick();
    ASSERT_TRUE(PumpUntil([&] { return visual->BackgroundShown; }, 5000)) << "the clipboard's picture shown";
    QGuiApplication::clipboard()->clear();
    ASSERT_NE(visual->Background->GetPictureImage(), nullptr);
    EXPECT_EQ(visual->Background->GetPictureImage()->size(), QSize(320, 240));
    EXPECT_TRUE(bar->isHidden()) << bar->text().toStdString();
    EXPECT_FALSE(visual->BackgroundMissing);
}

TEST_F(SynopticView, TheSameFormAgainKeepsItsItemAnotherReplacesIt)
{
    Open(PictureForm());
    TVisualViewInfoItem* item = visual->ViewInfo();
    TViewOpenRecord record;
    record.Session = session.get();
    record.FormRecord = PictureForm();
    SendFormMessage(visual, sys::WM_APP + 505, reinterpret_cast<sys::WParam>(&record), 0);
    EXPECT_EQ(visual->ViewInfo(), item);
    record.FormRecord = LocalForm(QStringLiteral("BackgroundID=0"));
    SendFormMessage(visual, sys::WM_APP + 505, reinterpret_cast<sys::WParam>(&record), 0);
    ASSERT_NE(visual->ViewInfo(), nullptr);
    EXPECT_EQ(visual->ViewInfo()->Form(), record.FormRecord);
    // The other form's own keys hold, and its objects replace the first form's.
    EXPECT_EQ(visual->BackgroundID, 0);
    EXPECT_EQ(visual->Background->GetPictureImage(), nullptr);
    ASSERT_TRUE(PumpUntil([&] { return visual->FindControl(1) == nullptr; }, 5000));
}

TEST_F(SynopticView, ADoubleClickInRunModeOpensTheEditorForAParameterTheUserMayWrite)
{
    Open(PictureForm());
    ASSERT_TRUE(PumpUntil([&] { return visual->BackgroundShown; }, 5000));
    TVisuParameter* value = Value(1);
    ASSERT_NE(value, nullptr);
    Grab("synoptic-before-editor");
    int shown = 0;
    SetDialogRunner([&](QDialog&) {
        ++shown;
        return 0;
    });
    // The operator's rights decide; find one parameter he may write and one he may not.
    TImplScadaGroupItem* group = value->Binding().GetGroup();
    ASSERT_NE(group, nullptr);
    std::int32_t writable = -1;
    std::int32_t readOnly = -1;
    for (std::uint32_t parID : {9u, 1u, 14u, 6u, 12u, 31u, 33u, 3u, 2u}) {
        const TDefParameter* definition = group->DefParameters->FindByParID(parID);
        if (!definition || definition == sysDB->UnknownParameter())
            continue;
        (session->CanWritePar(group, definition, true) ? writable : readOnly) = static_cast<std::int32_t>(parID);
    }
    ASSERT_NE(writable, -1);
    value->SetParID(writable);
    const ui::TShiftState doubleClick = ui::TShiftState().Include(ui::ssLeft).Include(ui::ssDouble);
    value->DoMouseDown(ui::mbLeft, ui::TShiftState().Include(ui::ssLeft), 5, 5);
    EXPECT_EQ(shown, 0);
    visual->DesignMode = true;
    value->DoMouseDown(ui::mbLeft, doubleClick, 5, 5);
    EXPECT_EQ(shown, 0);
    visual->DesignMode = false;
    // The designer's press selected the value; leaving design mode lets go of it.
    visual->ToggleSelection(value);
    // The operator's double click reaches the control through its host.
    {
        const QRect r = HostRect(value);
        QWidget* host = visual->UIHost;
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                                  QEvent::MouseButtonRelease}) {
            const bool down = type != QEvent::MouseButtonRelease;
            QMouseEvent event(type, QPointF(r.center()), host->mapToGlobal(QPointF(r.center())), Qt::LeftButton,
                              down ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(host, &event);
        }
    }
    EXPECT_EQ(shown, 1);
    if (readOnly != -1) {
        value->SetParID(readOnly);
        value->DoMouseDown(ui::mbLeft, doubleClick, 5, 5);
        EXPECT_EQ(shown, 1);
    }
    SetDialogRunner({});
}

// One-pixel black and white stripes over a background too large to be held sharp whole.
QImage Stripes()
{
    QImage stripes(3000, 2400, QImage::Format_Grayscale8);
    for (int y = 0; y < stripes.height(); ++y) {
        uchar* line = stripes.scanLine(y);
        for (int x = 0; x < stripes.width(); ++x)
            line[x] = x % 2 ? 255 : 0;
    }
    return stripes;
}

} // namespace

TEST_F(SynopticView, ABackgroundHeldWholeAtItsOwnSizeKeepsNoBytesBesideIt)
{
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(QColor(90, 140, 60));
    OpenOnBackground(picture);
    TRemoteGdiImageObject& blob = *visual->ViewInfo()->Blob;
    EXPECT_EQ(blob.Image.size(), picture.size());
    EXPECT_EQ(blob.Content().size(), 0) << "the bytes kept beside the picture made from them";
    EXPECT_EQ(blob.Image.pixelColor(30, 20), QColor(90, 140, 60));
}

TEST_F(SynopticView, ABackgroundLargerThanItsFormIsHeldAtTheSizeShownAndKeepsItsStoredSizes)
{
    // A plant drawing of 2,400 x 1,800 pixels, left half red, right half blue.
    QImage drawing(2400, 1800, QImage::Format_RGB32);
    drawing.fill(QColor(200, 30, 30));
    QPainter(&drawing).fillRect(1200, 0, 1200, 1800, QColor(30, 30, 200));
    TRemoteGdiImageObject stored(session.get());
    {
        QBuffer buffer(&stored.Content().buffer());
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(drawing.save(&buffer, "PNG"));
    }
    ASSERT_TRUE(stored.SaveToServer());
    const QString id = QString::number(stored.BlobID);
    const QString shownKeys = QStringLiteral(",ImgW=600,ImgH=450,FormWidth=600,FormHeight=450");
    const auto sizeKeys = [&] {
        visual->SaveFormProperties(visual->Background);
        QStringList keys;
        for (const QString& line : visual->FormProperties.Items())
            if (!line.startsWith(QLatin1Char('B')))
                keys << line;
        keys.sort();
        return keys.join(QLatin1Char(','));
    };
    const struct {
        const char* what;
        QString keys;
        QSize held;
        QColor left, right; // of the form, as shown
        const char* stored;
    } cases[] = {
        {"the whole drawing on a form a quarter its size", QStringLiteral("BackgroundID=") + id + shownKeys, {600, 450},
         QColor(200, 30, 30), QColor(30, 30, 200), "DrawHeight=450,DrawWidth=600,FormHeight=450,FormWidth=600"},
        // The shown part keeps its resolution: the whole is held at half, not a quarter.
        {"its top right quarter", QStringLiteral("BackgroundID=%1,BGOrigID=%1,CropFromX=1200,CropToX=2400,CropFromY=0,CropToY=900").arg(id) + shownKeys,
         {1200, 900}, QColor(30, 30, 200), QColor(30, 30, 200),
         "CropFromX=1200,CropFromY=0,CropToX=2400,CropToY=900,DrawHeight=450,DrawWidth=600,FormHeight=450,FormWidth=600"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        delete visual;
        visual = new TFrameVisual(&panel);
        panel.received.clear();
        Open(LocalForm(c.keys));
        ASSERT_TRUE(PumpUntil([&] { return visual->BackgroundShown; }, 5000));
        TRemoteGdiImageObject& blob = *visual->ViewInfo()->Blob;
        EXPECT_EQ(blob.Image.size(), c.held);
        EXPECT_EQ(blob.OwnSize, drawing.size());
        EXPECT_EQ(visual->Background->GetWidth(), 600);
        EXPECT_EQ(visual->Background->GetPictureWidth(), 600);
        EXPECT_EQ(visual->Background->GetPictureHeight(), 450);
        const QImage shown = Grab("synoptic-large-background");
        const QPoint origin(visual->Background->GetAbsoluteRect().Left, visual->Background->GetAbsoluteRect().Top);
        EXPECT_TRUE(NearColor(shown, origin + QPoint(100, 200), c.left));
        EXPECT_TRUE(NearColor(shown, origin + QPoint(500, 200), c.right));

        // What a save stores goes by the picture's own size, as when it is held whole.
        const QString scaled = sizeKeys();
        EXPECT_EQ(scaled.toStdString(), c.stored);
        visual->SetDesignMode(true);
        ASSERT_TRUE(PumpUntil([&] { return blob.Image.size() == drawing.size(); }, 5000)) << "held whole for a designer";
        EXPECT_EQ(sizeKeys(), scaled);
        visual->SetDesignMode(false);
    }

    // Enlarged, the picture is decoded again once, with room, still within its own size.
    delete visual;
    visual = new TFrameVisual(&panel);
    Open(LocalForm(cases[0].keys));
    ASSERT_TRUE(PumpUntil([&] { return visual->BackgroundShown; }, 5000));
    TRemoteGdiImageObject& blob = *visual->ViewInfo()->Blob;
    visual->Background->SetPictureWidth(1000);
    visual->Background->SetPictureHeight(750);
    ASSERT_TRUE(PumpUntil([&] {
        Grab("synoptic-large-background-enlarged");
        return blob.Image.width() >= 1000 && blob.Image.height() >= 750;
    }, 5000)) << "decoded again for the larger size";
    EXPECT_LE(blob.Image.width(), drawing.width());
    EXPECT_EQ(blob.OwnSize, drawing.size());
}

TEST_F(SynopticView, AHugeBackgroundThatSizesItsFormIsHeldSharpOnlyWhereItIsSeen)
{
    // A plant drawing of 3,000 x 2,400 pixels in cells of a colour each, with a patch of
    // one-pixel stripes near two corners: sharp, neighbouring pixels there are black and white.
    QImage drawing(3000, 2400, QImage::Format_RGB32);
    const auto cell = [](int x, int y) { return QColor(30 + 30 * (x / 500), 30 + 30 * (y / 400), 120); };
    {
        QPainter p(&drawing);
        for (int x = 0; x < 3000; x += 500)
            for (int y = 0; y < 2400; y += 400)
                p.fillRect(x, y, 500, 400, cell(x, y));
        for (const QPoint& corner : {QPoint(40, 40), QPoint(2700, 2300)})
            for (int x = 0; x < 200; ++x)
                p.fillRect(corner.x() + x, corner.y(), 1, 30, x % 2 ? Qt::white : Qt::black);
    }
    OpenOnBackground(drawing);
    if (HasFatalFailure())
        return;
    TRemoteGdiImageObject& blob = *visual->ViewInfo()->Blob;
    // The form takes the picture's size, the whole is held coarse.
    EXPECT_EQ(blob.OwnSize, drawing.size());
    EXPECT_EQ(visual->Background->GetPictureWidth(), 3000);
    EXPECT_LE(std::int64_t(blob.Image.width()) * blob.Image.height(), TRemoteGdiImageObject::WholePixels);
    // Not yet painted, nothing of it is on the screen: no detail is decoded, which would be the
    // whole picture at full size.
    EXPECT_FALSE(PumpFor([&] { return blob.Sharpening() || !blob.Detail.isNull(); },
                           4 * TRemoteGdiImageObject::SharpenPauseMs))
        << "a detail decoded before the form was painted";

    const auto origin = [&] {
        const rtl::TRect r = visual->Background->GetAbsoluteRect();
        return QPoint(r.Left - visual->Background->ScrollX, r.Top - visual->Background->ScrollY);
    };
    // Sharp where the stripes are: each pixel as dark or light as drawn, not a blend.
    const auto sharpAt = [&](const QImage& shown, QPoint stripes) {
        const QPoint at = origin() + stripes + QPoint(10, 10);
        for (int x = 0; x < 6; ++x) {
            const int light = qGray(shown.pixel(at + QPoint(x, 0)));
            if (x % 2 ? light < 230 : light > 25)
                return false;
        }
        return true;
    };
    QImage shown;
    ASSERT_TRUE(PumpUntil([&] {
        shown = Grab("synoptic-huge-background");
        return sharpAt(shown, {40, 40});
    }, 10000)) << "sharp at the top left, as the form opens";
    EXPECT_TRUE(NearColor(shown, origin() + QPoint(600, 300), cell(600, 300)));
    const std::int64_t detailPixels = std::int64_t(blob.Detail.width()) * blob.Detail.height();
    EXPECT_GT(detailPixels, 0);
    EXPECT_LT(detailPixels, std::int64_t(drawing.width()) * drawing.height() / 4);

    // Panned by the pointer to the far corner: the picture shows there at once, coarse, and
    // sharp once the pan rests.
    QApplication::processEvents();
    visual->RootControl->Realign();
    ASSERT_TRUE(visual->Background->HorzBar.Shown && visual->Background->VertBar.Shown) << "a form to pan";
    // Stroke after stroke, as a hand pans a large drawing.
    const QPoint press(700, 450);
    const QPoint to(100, 50);
    for (int stroke = 0; stroke < 12; ++stroke) {
        visual->UIHost->MouseMove(NoKeys, press.x(), press.y());
        visual->UIHost->MouseDown(ui::mbLeft, LeftHeld, press.x(), press.y());
        visual->UIHost->MouseMove(LeftHeld, to.x(), to.y());
        visual->UIHost->MouseUp(ui::mbLeft, NoKeys, to.x(), to.y());
    }
    ASSERT_GT(visual->Background->ScrollX, 2000);
    ASSERT_GT(visual->Background->ScrollY, 1800);
    shown = Grab("synoptic-huge-background-panned");
    EXPECT_TRUE(NearColor(shown, origin() + QPoint(2600, 2250), cell(2600, 2250)));
    ASSERT_TRUE(PumpUntil([&] {
        shown = Grab("synoptic-huge-background-panned");
        return sharpAt(shown, {2700, 2300});
    }, 10000)) << "sharp at the bottom right, after the pan";
    EXPECT_TRUE(NearColor(shown, origin() + QPoint(2600, 2250), cell(2600, 2250)));
    EXPECT_LT(std::int64_t(blob.Detail.width()) * blob.Detail.height(), std::int64_t(drawing.width()) * drawing.height() / 4);
    EXPECT_LE(std::int64_t(blob.Image.width()) * blob.Image.height(), TRemoteGdiImageObject::WholePixels);

    // A designer works on the whole at its own size; done, the station holds no more than before.
    visual->SetDesignMode(true);
    ASSERT_TRUE(PumpUntil([&] { return blob.Image.size() == drawing.size(); }, 10000)) << "held whole for a designer";
    visual->SetDesignMode(false);
    ASSERT_TRUE(PumpUntil([&] {
        shown = Grab("synoptic-huge-background-designed");
        return std::int64_t(blob.Image.width()) * blob.Image.height() <= TRemoteGdiImageObject::WholePixels &&
               sharpAt(shown, {2700, 2300});
    }, 10000)) << "coarse again, sharp where seen, once the designer is done";
}

TEST_F(SynopticView, FineStripesZoomedOutShowGreyAndTheBuffersHoldOnlyTheScreen)
{
    const QImage stripes = Stripes();
    OpenOnBackground(stripes);
    if (HasFatalFailure())
        return;
    TRemoteGdiImageObject& blob = *visual->ViewInfo()->Blob;
    const auto meanGrey = [](const QImage& image, const QRect& area) {
        double sum = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                sum += qGray(image.pixel(x, y));
        return sum / (double(area.width()) * area.height());
    };
    ASSERT_LT(blob.Image.width(), stripes.width()) << "held coarse whole";
    EXPECT_NEAR(meanGrey(blob.Image, blob.Image.rect()), 127.5, 4) << "the coarse whole averages the stripes";

    // Zoomed out as far as the wheel goes: a quarter of the picture's size.
    Grab("synoptic-stripes");
    for (int step = 0; step < 15; ++step)
        visual->RootControl->DoMouseWheel(NoKeys, -120, {10, 10});
    ASSERT_EQ(visual->Background->GetZoomPercent(), 25);
    const QRect seen = HostRect(visual->Background->Picture) & QRect(0, 0, 820, 520);
    ASSERT_GT(seen.width(), 400) << "the picture on the screen";
    const QRect middle = seen.adjusted(20, 20, -20, -20);
    QImage shown = Grab("synoptic-stripes-zoomed-out");
    EXPECT_NEAR(meanGrey(shown, middle), 127.5, 8) << "grey where the stripes are";
    int light = 0;
    for (int x = middle.left(); x <= middle.right(); ++x)
        light += qGray(shown.pixel(x, middle.center().y())) > 200;
    EXPECT_LT(light, middle.width() / 20) << "no white where the stripes are";
    for (const BrakvelControls::TBrakvelControl* buffered :
         {static_cast<BrakvelControls::TBrakvelControl*>(visual->Background),
          static_cast<BrakvelControls::TBrakvelControl*>(visual->Background->Picture)})
        EXPECT_LE(std::int64_t(buffered->BackBuffer.width()) * buffered->BackBuffer.height(), 820 * 520)
            << "a buffer of " << buffered->BackBuffer.width() << " x " << buffered->BackBuffer.height();
}

TEST_F(SynopticView, TheSharpPartAndTheCoarseWholeMeetWithoutASeam)
{
    // One-pixel stripes, too large to be held sharp whole: opened at its own size, the part on
    // the screen is held sharp, and zoomed out that part and the coarse whole meet on the screen.
    const QImage stripes = Stripes();
    OpenOnBackground(stripes);
    if (HasFatalFailure())
        return;
    TRemoteGdiImageObject& blob = *visual->ViewInfo()->Blob;
    ASSERT_TRUE(PumpUntil([&] {
        Grab("synoptic-seams");
        return !blob.Detail.isNull();
    }, 10000)) << "a sharp part for the screen";
    // The most two neighbouring pixels of the picture on the screen stray from the stripes' grey.
    const auto worstPair = [&](const QImage& shown, QPoint& at) {
        const QRect seen = (HostRect(visual->Background->Picture) & shown.rect()).adjusted(1, 1, -2, -1);
        double worst = 0;
        for (int y = seen.top(); y <= seen.bottom(); ++y)
            for (int x = seen.left(); x < seen.right(); ++x)
                if (const double off = std::abs((qGray(shown.pixel(x, y)) + qGray(shown.pixel(x + 1, y))) / 2.0 - 127.5);
                    off > worst) {
                    worst = off;
                    at = QPoint(x, y);
                }
        return worst;
    };
    struct Case {
        int percent;
        const char* name;
    };
    for (const Case& c : {Case{50, "synoptic-seams-50"}, Case{25, "synoptic-seams-25"}}) {
        SCOPED_TRACE(c.percent);
        visual->Background->SetZoom(c.percent);
        const QImage shown = Grab(c.name);
        const QRect onScreen = (HostRect(visual->Background->Picture) & shown.rect());
        const QRectF sharp = blob.DetailArea();
        ASSERT_FALSE(sharp.isEmpty()) << "the sharp part kept";
        ASSERT_LT(onScreen.left() + sharp.right() * c.percent / 100, onScreen.right()) << "its edge on the screen";
        QPoint at;
        EXPECT_LE(worstPair(shown, at), 12) << "at " << at.x() << ", " << at.y();
    }

    // Shown just under its own size, the picture is drawn from a sharp part at that size: the
    // stripes keep their full contrast between their beats, and still meet the rest unseen.
    visual->Background->SetZoom(95);
    QImage shown;
    const auto contrast = [&] {
        const QRect onScreen = HostRect(visual->Background->Picture) & shown.rect();
        int darkest = 255, lightest = 0;
        for (int x = onScreen.left(); x < onScreen.left() + 40; ++x) {
            darkest = std::min(darkest, qGray(shown.pixel(x, onScreen.center().y())));
            lightest = std::max(lightest, qGray(shown.pixel(x, onScreen.center().y())));
        }
        return lightest - darkest;
    };
    ASSERT_TRUE(PumpUntil([&] {
        shown = Grab("synoptic-seams-95");
        return !blob.Sharpening() && contrast() >= 200;
    }, 10000)) << "sharp stripes at 95 %, contrast " << contrast();
    QPoint at;
    EXPECT_LE(worstPair(shown, at), 12) << "at " << at.x() << ", " << at.y();
}

TEST_F(SynopticView, ABackgroundOfTheLargestPngsAtSixteenBitsIsShownAndHeldWholeForADesigner)
{
    // 5,700 pixels square at 16 bits a channel: twice what Qt reads at that depth may take.
    TRemoteGdiImageObject stored(session.get());
    stored.Content().buffer() = TiledPng(5700, 5700, 16);
    ASSERT_FALSE(stored.Content().buffer().isEmpty());
    ASSERT_TRUE(stored.SaveToServer());
    // As long as the station waits for a decoder that works on a loaded machine.
    const int bound = static_cast<int>(std::chrono::milliseconds(picture::DecoderLongestWallTime).count()) + 10000;
    Open(LocalForm(QStringLiteral("BackgroundID=%1,FormWidth=600,FormHeight=600").arg(stored.BlobID)));
    ASSERT_TRUE(PumpUntil([&] { return visual->BackgroundShown || visual->BackgroundMissing; }, bound)) << "the background";
    ASSERT_TRUE(visual->BackgroundShown) << "refused";
    TRemoteGdiImageObject& blob = *visual->ViewInfo()->Blob;
    EXPECT_EQ(blob.OwnSize, QSize(5700, 5700));
    visual->SetDesignMode(true);
    ASSERT_TRUE(PumpUntil([&] { return blob.Image.size() == blob.OwnSize; }, bound)) << "held whole for a designer";
    EXPECT_FALSE(visual->BackgroundMissing);
    visual->SetDesignMode(false);
}
