#pragma once
#include "tests/views/table/TableFixtures.h"

#include "app/core/MessageDialogs.h"
#include "client/ObjectsPerFormExList.h"
#include "gfx/BrakvelUIHost.h"
#include "platform/ui/DragManager.h"
#include "platform/rtl/StringList.h"
#include "sessionui/RemoteGdiImageObject.h"
#include "tests/support/PngBytes.h"
#include "views/synoptic/FrameVisual.h"
#include "views/synoptic/VisuImage.h"
#include "views/synoptic/VisuParameter.h"
#include "views/synoptic/VisualViewInfoItem.h"

#include <QLineEdit>
#include <QPainter>

// The host hears that the first layout is shown.
inline constexpr unsigned WM_VIEW_HAS_CONTENT = sys::WM_APP + 532;

// Whether a picture holds a colour near `wanted` at a point.
inline bool NearColor(const QImage& image, QPoint at, QColor wanted, int tolerance = 12)
{
    const QColor c = image.pixelColor(at);
    return std::abs(c.red() - wanted.red()) <= tolerance && std::abs(c.green() - wanted.green()) <= tolerance &&
           std::abs(c.blue() - wanted.blue()) <= tolerance;
}

// The arguments of every message of that number the panel received, in order.
inline std::vector<std::pair<sys::WParam, sys::LParam>> ArgsOf(const TRecordingPanel& panel, unsigned message)
{
    std::vector<std::pair<sys::WParam, sys::LParam>> found;
    for (std::size_t i = 0; i < panel.received.size(); ++i)
        if (panel.received[i] == message)
            found.push_back(panel.args[i]);
    return found;
}

// A plain PNG-decoded image in one colour, as a blob object holds it.
inline void FillBlob(TRemoteGdiImageObject& blob, int w, int h, QColor colour)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(colour);
    blob.Hold(image);
}

// The captions of a control's editor lines, each naming a published property.
inline QStringList Captions(TVisuBase& control, std::vector<bool>* editable = nullptr)
{
    rtl::TStringList lines;
    control.GetPropertyList(&lines);
    QStringList captions;
    for (int i = 0; i < lines.Count(); ++i) {
        captions << lines[i];
        auto* item = static_cast<TVisuPropItem*>(lines.Objects(i));
        EXPECT_NE(item->PropInfo, nullptr) << lines[i].toStdString();
        EXPECT_TRUE(item->SameValue);
        if (editable)
            editable->push_back(item->Editable);
    }
    FreePropertyItems(lines);
    return captions;
}

// A control placed on a larger root, so that it keeps its own size, in a host of its own.
struct TPlaced {
    explicit TPlaced(TVisuBase* control, QSize size) : Control(control)
    {
        root->AddChild(control);
        host = std::make_unique<BrakvelControls::TBrakvelUIHost>(nullptr, root.get());
        host->resize(size);
        host->show();
    }
    ~TPlaced() { host.reset(); }
    QImage Grab(const char* name)
    {
        host->Repaint();
        const QImage image = host->grab().toImage().convertToFormat(QImage::Format_RGB32);
        if (const QString folder = qEnvironmentVariable("ZUR_TEST_PICTURES"); !folder.isEmpty())
            image.save(QStringLiteral("%1/%2.png").arg(folder, QLatin1String(name)));
        return image;
    }
    std::unique_ptr<BrakvelControls::TBrakvelControl> root = std::make_unique<BrakvelControls::TBrakvelControl>();
    std::unique_ptr<BrakvelControls::TBrakvelUIHost> host;
    TVisuBase* Control;
};

// Shift states of pointer events.
inline const ui::TShiftState NoKeys;
inline const ui::TShiftState LeftHeld = ui::TShiftState().Include(ui::ssLeft);

// The centre of a box in its host's coordinates.
inline QPoint HostCentre(TBox* box)
{
    rtl::TRect r;
    BrakvelControls::TBrakvelControl::GetHostRect(box, r);
    return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
}

// A drag that runs for the helper's life, carrying what `make` gives; nothing is under the
// pointer, so the test offers it to controls itself.
class TRunningDrag : public QWidget, public ui::DragClient {
public:
    explicit TRunningDrag(std::function<sys::TDragObject*()> make) : make(std::move(make))
    {
        ui::DragManager::BeginDrag(this, true, 0);
    }
    ~TRunningDrag() override { ui::DragManager::CancelDrag(); }
    void DragStart(ui::TDragObject*& dragObject) override { dragObject = make(); }
    void DragOverWidget(QObject*, const QPoint&, ui::TDragState, bool&) override {}
    void DragDropWidget(QObject*, const QPoint&) override {}
    void DragEnd(QObject*, const QPoint&) override {}

private:
    std::function<sys::TDragObject*()> make;
};

// A form record the test holds one reference to, as the server's list would.
struct TReleaseItem {
    void operator()(TBaseListItem* item) const { item->Release(); }
};
using TFormRef = std::unique_ptr<TFormsRecord, TReleaseItem>;
inline TFormRef NewForm(std::int32_t id, const QString& keys)
{
    auto* form = new TFormsRecord;
    form->AddRef();
    form->ID = id;
    form->SetFormType(4);
    form->SetPropertiesText(keys);
    return TFormRef(form);
}

// Controls, the reader and a frame on a session that never connects: layouts come from a local
// object list the test fills.
class SynopticOffline : public ServerFixture {
protected:
    void SetUp() override
    {
        ServerFixture::SetUp();
        CreateSharedFonts();
        session = std::make_unique<TVuskClient>();
        session->SetServerID(7);
    }
    void TearDown() override
    {
        delete frame;
        hosts.clear();
        form.reset();
        session.reset();
        FreeSharedFonts();
        ServerFixture::TearDown();
    }

    // A frame given a stored form with these keys; its object list is local.
    void OpenForm(const QString& keys, std::int32_t formID = 42)
    {
        form = NewForm(formID, keys);
        frame = new TFrameVisual(&panel);
        TViewOpenRecord record;
        record.Session = session.get();
        record.FormRecord = form.get();
        SendFormMessage(frame, sys::WM_APP + 505, reinterpret_cast<sys::WParam>(&record), 0);
        ASSERT_NE(frame->ViewInfo(), nullptr);
        frame->ViewInfo()->Objects->SetLocal(true);
    }
    TObjectsPerFormExList& Objects() const { return *frame->ViewInfo()->Objects; }
    // Adds an object record of that type; returns its id.
    std::int32_t AddObject(std::uint16_t type, const QString& lines)
    {
        auto* record = new TObjectPerFormRecord;
        record->FormID = static_cast<std::uint32_t>(form->ID);
        record->ObjectNo = type;
        record->SetPropertiesText(lines);
        return Objects().AddRecord(record);
    }
    // The control tree under a host of its own, painted and grabbed.
    QImage Render(BrakvelControls::TBrakvelControl* root, QSize size, const char* name)
    {
        auto host = std::make_unique<BrakvelControls::TBrakvelUIHost>(nullptr, root);
        host->resize(size);
        host->show();
        host->Repaint();
        const QImage image = host->grab().toImage().convertToFormat(QImage::Format_RGB32);
        SavePicture(image, name);
        hosts.push_back(std::move(host));
        return image;
    }

    std::unique_ptr<TVuskClient> session;
    TFormRef form;
    TRecordingPanel panel;
    TFrameVisual* frame = nullptr;
    std::vector<std::unique_ptr<BrakvelControls::TBrakvelUIHost>> hosts;
};

// The demo installation's picture form in a frame on the operator's live session.
class SynopticView : public TableFixture {
protected:
    void SetUp() override
    {
        TableFixture::SetUp();
        if (HasFatalFailure())
            return;
        visual = new TFrameVisual(&panel);
    }
    void TearDown() override
    {
        delete visual;
        TableFixture::TearDown();
    }

    // Hands the frame a form record and waits until it says its layout is shown.
    void Open(TFormsRecord* form)
    {
        TViewOpenRecord record;
        record.Session = session.get();
        record.FormRecord = form;
        SendFormMessage(visual, sys::WM_APP + 505, reinterpret_cast<sys::WParam>(&record), 0);
        ASSERT_TRUE(PumpUntil([&] { return panel.Count(WM_VIEW_HAS_CONTENT) == 1; }, 5000))
            << panel.Count(WM_VIEW_HAS_CONTENT) << " loaded " << visual->ViewInfo()->Objects->Loaded << " active "
            << visual->ViewInfo()->Objects->Active << " objects " << visual->ViewInfo()->Objects->Count();
    }
    TFormsRecord* PictureForm() const
    {
        return static_cast<TFormsRecord*>(session->Tables->Forms->FindByID(fake::DemoInstallation::PictureFormID));
    }
    // A form of this session that the server does not list, with these keys and no objects.
    TFormsRecord* LocalForm(const QString& keys)
    {
        localForms.push_back(NewForm(900 + static_cast<std::int32_t>(localForms.size()), keys));
        return localForms.back().get();
    }
    // Stores the picture as a new blob on the server and opens a form with it as background,
    // until the background is shown.
    void OpenOnBackground(const QImage& picture)
    {
        TRemoteGdiImageObject stored(session.get());
        stored.Content().buffer() = PngBytes(picture);
        ASSERT_TRUE(stored.SaveToServer());
        Open(LocalForm(QStringLiteral("BackgroundID=%1").arg(stored.BlobID)));
        ASSERT_TRUE(PumpUntil([&] { return visual->BackgroundShown; }, 5000)) << "the background shown";
    }
    TVisuParameter* Value(std::int32_t objectID) const
    {
        return dynamic_cast<TVisuParameter*>(visual->FindControl(objectID));
    }
    QImage Grab(const char* name)
    {
        panel.show();
        visual->setGeometry(0, 0, 820, 520);
        visual->UIHost->Repaint();
        const QImage image = visual->UIHost->grab().toImage().convertToFormat(QImage::Format_RGB32);
        SavePicture(image, name);
        return image;
    }

    TFrameVisual* visual = nullptr;
    std::vector<TFormRef> localForms;
};
