#include "users/FrameShowImage.h"

#include "app/core/HostedPanel.h"
#include "app/core/MessageDialogs.h"
#include "app/core/ModalHost.h"
#include "app/core/PictureRefusalText.h"
#include "app/core/PopupMessages.h"
#include "app/core/SettingsRegistry.h"
#include "app/core/VuskCore.h"
#include "client/RemoteGraphicObject.h"
#include "client/VuskClient.h"
#include "platform/picture/Metafile.h"
#include "platform/rtl/Variant.h"
#include "platform/sys/ModalWait.h"
#include "platform/sys/SaveFileDialog.h"
#include "users/UserFormCodes.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QMenu>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>

#include <optional>

namespace {

constexpr std::int32_t NeitherPictureTextID = 2420;
constexpr std::int32_t CloseTextID = 1404;
constexpr std::int32_t SaveFailedTextID = 28701;
constexpr std::int32_t NoPictureShownTextID = 28736;
constexpr std::int32_t NoReadablePictureTextID = 28737;
constexpr std::int32_t DamagedMetafileTextID = 127000;
constexpr std::int32_t CostlyMetafileTextID = 127001;
constexpr std::int32_t SizelessMetafileTextID = 127002;
const QString FolderSetting = QStringLiteral("ImportExportDevicesPath");
// How long the panel's size rests before its picture is decoded again, larger.
constexpr int SharpenPauseMs = 250;
// The longest wait for a picture decoded whole to save: beyond the decoder's own limits.
constexpr int WholePictureWaitMs = 30000;

// Restores the cursor however saving ends.
struct TWaitCursor {
    TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
    TWaitCursor(const TWaitCursor&) = delete;
    TWaitCursor& operator=(const TWaitCursor&) = delete;
};

} // namespace

TfrmShowImage::TfrmShowImage(QObject*, std::uint32_t blobID, TVuskClient* session, std::uint16_t captionTextID)
    : PictureBlobID(blobID), CaptionTextID(captionTextID), BlobSession(session)
{
    FormCreate();
    SharpenPause = std::make_unique<QTimer>();
    SharpenPause->setSingleShot(true);
    SharpenPause->setInterval(SharpenPauseMs);
    connect(SharpenPause.get(), &QTimer::timeout, this, [this] { Sharpen(); });
    PictureBlob = std::make_unique<TRemoteGraphicObject>(session);
    PictureBlob->OnChange = [this](TRemoteBlobObject*) {
        DecodeBlob();
        pbxImage->update();
    };
}

TfrmShowImage::TfrmShowImage(QObject*, const QImage* image, std::uint16_t captionTextID)
    : CaptionTextID(captionTextID), PictureImage(image)
{
    FormCreate();
}

TfrmShowImage::~TfrmShowImage()
{
    if (PictureBlob)
        PictureBlob->OnChange = nullptr;
}

void TfrmShowImage::FormCreate()
{
    setObjectName(QStringLiteral("frmShowImage"));
    resize(1231, 701);
    panEditor = new THostedPanel(this);
    panEditor->setObjectName(QStringLiteral("panEditor"));
    panEditor->setFrameShape(QFrame::Box);
    panEditor->setGeometry(0, 0, 1231, 701);
    pbxImage = new QWidget(panEditor);
    pbxImage->setObjectName(QStringLiteral("pbxImage"));
    pbxImage->setGeometry(1, 1, 1229, 699);
    pbxImage->installEventFilter(this);
    panEditor->OnResize = [this](QWidget*) { pbxImage->setGeometry(panEditor->contentsRect()); };
    TntPopupMenuLogin = new QMenu(this);
    TntPopupMenuLogin->setObjectName(QStringLiteral("TntPopupMenuLogin"));
    mnuSaveToFile = TntPopupMenuLogin->addAction(QStringLiteral("*Save to file"));
    mnuSaveToFile->setObjectName(QStringLiteral("mnuSaveToFile"));
    mnuSaveToFile->setProperty("Tag", 1715);
    connect(mnuSaveToFile, &QAction::triggered, this, [this] { mnuSaveToFileClick(); });
    for (QWidget* widget : {static_cast<QWidget*>(panEditor), pbxImage}) {
        widget->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(widget, &QWidget::customContextMenuRequested, this,
                [this, widget](const QPoint& at) { TntPopupMenuLogin->popup(widget->mapToGlobal(at)); });
    }
}

QSize TfrmShowImage::FittedSize(QSize image, QSize panel)
{
    if (image.width() <= 0 || image.height() <= 0)
        return {};
    const double iw = image.width();
    const double ih = image.height();
    if (panel.height() > ih / iw * panel.width())
        return {panel.width(), static_cast<int>(ih * panel.width() / iw)};
    return {static_cast<int>(iw * panel.height() / ih), panel.height()};
}

QImage TfrmShowImage::ShownImage() const
{
    return PictureImage ? *PictureImage : Decoded;
}

QSize TfrmShowImage::PictureSize() const
{
    if (PictureImage)
        return PictureImage->size();
    return Decoded.isNull() ? QSize() : DecodedOwnSize;
}

QSize TfrmShowImage::DrawnSize() const
{
    return FittedSize(DecodedOwnSize, panEditor->size());
}

void TfrmShowImage::DecodeBlob()
{
    Decoded = QImage();
    DecodedOwnSize = QSize();
    DecodedBytes.clear();
    DecodeProblem.clear();
    ++Decodings;
    Sharpening.Drop();
    if (SharpenPause)
        SharpenPause->stop();
    // An empty blob, or bytes of no picture kind the blob knows, leave it without a graphic.
    if (!PictureBlob || !PictureBlob->Graphic || PictureBlob->Graphic->Bytes.isEmpty()) {
        Decoding.Drop();
        DecodeProblem = CoreText(NoPictureShownTextID) + QLatin1Char('\n') + CoreText(NoReadablePictureTextID);
        return;
    }
    // The place stays empty while a worker decodes; a blob that comes meanwhile drops the older one.
    const QByteArray bytes = PictureBlob->Graphic->Bytes;
    // Its own size is not known yet: the panel's bounds what it can show of it.
    Decoding.Start(bytes, picture::TDrawAt::Shown(panEditor->size()),
                   [this, bytes](const picture::TDecodedPicture& decoded) {
                       DecodedBytes = bytes;
                       BlobDecoded(decoded, bytes.size());
                       pbxImage->update();
                   });
}

void TfrmShowImage::BlobDecoded(const picture::TDecodedPicture& decoded, qsizetype size)
{
    Decoded = decoded.Image;
    DecodedOwnSize = decoded.OwnSize;
    if (!Decoded.isNull())
        return;
    QString problem = decoded.Error;
    // A decoder that failed for a cause of its own says nothing of the picture: the window names
    // that cause. What is wrong inside a metafile goes to the log; the window says it in its own
    // language: a metafile that loads was refused for what drawing it would cost, not as damaged.
    if (const QString decoderFailure = DecoderFailureText(picture::RefusalOf(decoded)); !decoderFailure.isEmpty()) {
        qWarning("A picture of %lld bytes cannot be shown: %s", static_cast<long long>(size), qPrintable(problem));
        problem = decoderFailure;
    } else if (decoded.Metafile) {
        qWarning("A metafile of %lld bytes cannot be shown: %s", static_cast<long long>(size), qPrintable(problem));
        problem = CoreText(decoded.Costly           ? CostlyMetafileTextID
                           : decoded.NoDrawableSize ? SizelessMetafileTextID
                                                    : DamagedMetafileTextID);
    }
    DecodeProblem = CoreText(NoPictureShownTextID) + QLatin1Char('\n') + problem;
}

void TfrmShowImage::pbxImagePaint(QPainter& painter)
{
    if (PictureImage) {
        painter.drawImage(QPoint(0, 0), *PictureImage);
        return;
    }
    if (Decoded.isNull()) {
        if (!DecodeProblem.isEmpty())
            painter.drawText(pbxImage->rect().adjusted(8, 8, -8, -8), Qt::AlignCenter | Qt::TextWordWrap,
                             DecodeProblem);
        return;
    }
    const QSize size = DrawnSize();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(QPoint(0, 0), size), Decoded);
    SharpenWhenRested();
}

void TfrmShowImage::SharpenWhenRested()
{
    const QSize needed = DrawnSize().boundedTo(DecodedOwnSize);
    // The pause starts again only while the size still changes: repaints at one size never
    // put the decode off, and a decode under way is never dropped for a newer one of the same
    // picture (on a slow machine it would never end); once it is in, the size is looked at again.
    if ((Decoded.width() < needed.width() || Decoded.height() < needed.height()) && !Sharpening.Busy() &&
        (needed != SharpenFor || !SharpenPause->isActive())) {
        SharpenFor = needed;
        SharpenPause->start();
    }
}

void TfrmShowImage::Sharpen()
{
    const QSize needed = DrawnSize().boundedTo(DecodedOwnSize);
    if (Decoded.isNull() || DecodedBytes.isEmpty() || Decoding.Busy() ||
        (Decoded.width() >= needed.width() && Decoded.height() >= needed.height()))
        return;
    Sharpening.Start(DecodedBytes, needed, [this](const picture::TDecodedPicture& decoded) {
        // The picture held stays when the larger one is refused: it still shows the same.
        if (decoded.Image.isNull() || decoded.OwnSize != DecodedOwnSize) {
            qWarning("A picture of %lld bytes is not decoded larger: %s", static_cast<long long>(DecodedBytes.size()),
                     qPrintable(decoded.Error));
            return;
        }
        Decoded = decoded.Image;
        pbxImage->update();
    });
}

QImage TfrmShowImage::WholePicture()
{
    if (PictureImage)
        return *PictureImage;
    if (Decoded.isNull() || Decoded.size() == DecodedOwnSize)
        return Decoded;
    // Off the main thread like any decode; the dialog waits for it, its window disabled.
    std::optional<picture::TDecodedPicture> whole;
    picture::TPictureDecoding decoding;
    decoding.Start(DecodedBytes, [&whole](const picture::TDecodedPicture& decoded) {
        whole = decoded;
        sys::ModalWait::Wake();
    });
    sys::ModalWait::FormLock formLock;
    bool cancelled = false;
    sys::ModalWait::RunCancellable([&] { return whole.has_value(); }, cancelled, WholePictureWaitMs);
    if (!whole || whole->OwnSize != DecodedOwnSize)
        return {};
    return whole->Image;
}

bool TfrmShowImage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == pbxImage && event->type() == QEvent::Paint) {
        QPainter painter(pbxImage);
        pbxImagePaint(painter);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TfrmShowImage::ShowModalHost()
{
    if (PictureImage)
        panEditor->resize(PictureImage->size());
    TfrmModal host(this, panEditor, CoreText(1117), CoreText(10111));
    ModalHost = &host;
    host.setWindowTitle(CoreText(CaptionTextID));
    host.AddResultButton(CoreText(CloseTextID), TfrmModal::mrOk);
    host.setWindowFlags((host.windowFlags() & ~Qt::MSWindowsFixedSizeDialogHint) | Qt::WindowMaximizeButtonHint);
    host.setSizeGripEnabled(true);
    host.FCloseOnEscape = true;
    ShowDialogModal(host);
    ModalHost = nullptr;
}

void TfrmShowImage::mnuSaveToFileClick()
{
    sys::SaveFileRequest request;
    request.Filter = QStringLiteral("Pictures |*.png");
    request.DefaultExtension = QStringLiteral(".png");
    rtl::Variant folder;
    if (ReadFormSetting(SettingsViewID, FolderSetting, folder))
        if (const QString* text = folder.TryGet<QString>())
            request.InitialFolder = *text;
    sys::ISaveFileDialog* dialog = sys::SaveFileDialog();
    QString chosen;
    if (!dialog || !dialog->Execute(request, chosen))
        return;
    TWaitCursor wait;
    WriteFormSetting(SettingsViewID, FolderSetting,
                     rtl::Variant(QDir::toNativeSeparators(QFileInfo(chosen).absolutePath())));
    // A picture given as an image has no received bytes: it is saved by encoding it as PNG, at
    // its own size whatever size it is shown at.
    const QImage picture = WholePicture();
    if (picture.isNull() || !picture.save(chosen, "PNG"))
        ShowErrorBox(QStringLiteral("%1: %2").arg(CoreText(SaveFailedTextID), QDir::toNativeSeparators(chosen)));
}

void ShowImageDialog(TVuskClient* session, std::uint16_t captionTextID, std::uint32_t blobID, const QImage* image)
{
    if (blobID == 0 && !image) {
        ShowPopupMessage(CoreText(NeitherPictureTextID), ErrorPopup);
        return;
    }
    std::unique_ptr<TfrmShowImage> view = image ? std::make_unique<TfrmShowImage>(nullptr, image, captionTextID)
                                                : std::make_unique<TfrmShowImage>(nullptr, blobID, session,
                                                                                  captionTextID);
    if (view->PictureBlob)
        view->PictureBlob->SetBlobID(0, blobID);
    if (VuskCore)
        VuskCore->TranslateComponents(view.get());
    view->ShowModalHost();
}
