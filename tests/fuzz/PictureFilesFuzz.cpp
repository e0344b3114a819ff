#include "app/core/HostedPanel.h"
#include "client/VuskClient.h"
#include "sessionui/RemoteGdiImageObject.h"
#include "users/FrameShowImage.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QImageReader>
#include <QWidget>

#include <cstdlib>

// Pictures from outside, each given the input after the first byte, which picks the reader: the
// image view's blob (decoded once when it comes, drawn to fit), the picture of the views (a
// background or a logo a user picked, decoded on every change) and the manual page's picture file
// (read, then kept as PNG). Whatever the input, nothing crashes or hangs, the view decodes each
// blob once however often it is drawn and says why when it shows nothing, and a page picture kept
// as PNG reads back at its own size.
namespace {

struct Readers {
    TVuskClient Session;
    TfrmShowImage View{nullptr, 0, &Session, 0};
    TRemoteGdiImageObject Picture{&Session};

    Readers()
    {
        // Every picture that cannot be decoded warns; a run of millions of inputs need not read them.
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
        // A header may announce any size up to the readers' limit, and a picture of hundreds of
        // megabytes took a second to fill. Sixteen megabytes hold every decoder's paths (the seed of
        // 2000 by 1500 among them); larger sizes take the refusal the program's limit takes.
        QImageReader::setAllocationLimit(16);
        // Each input draws the view twice: at the window's size, taking and filling the two
        // pictures took most of each run. A small view draws every picture fitted all the same.
        View.panEditor->resize(160, 120);
        View.pbxImage->setGeometry(View.panEditor->contentsRect());
    }
};

Readers& State()
{
    static auto* readers = new Readers; // lives for the whole run, never torn down
    return *readers;
}

void SetContent(TRemoteBlobObject& blob, const QByteArray& bytes)
{
    blob.Content().buffer() = bytes;
    blob.Content().seek(0);
    blob.Changed();
}

// Pictures are decoded on a worker; one that never comes back is a finding.
template <typename Pending>
void AwaitDecode(Pending pending)
{
    const QDeadlineTimer deadline(10000);
    while (pending()) {
        if (deadline.hasExpired())
            std::abort();
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    }
}

void ImageView(const QByteArray& bytes)
{
    TfrmShowImage& view = State().View;
    const int before = view.DecodeCount();
    SetContent(*view.PictureBlob, bytes);
    AwaitDecode([&view] { return view.DecodePending(); });
    view.pbxImage->grab();
    view.pbxImage->grab();
    if (view.DecodeCount() != before + 1 || view.ShownImage().isNull() == view.Problem().isEmpty())
        std::abort();
}

void ManualPagePicture(const QByteArray& bytes)
{
    QBuffer file;
    file.setData(bytes);
    file.open(QIODevice::ReadOnly);
    QImageReader reader(&file);
    const QImage picture = reader.read();
    if (picture.isNull())
        return;
    QByteArray png;
    QBuffer kept(&png);
    kept.open(QIODevice::WriteOnly);
    if (!picture.save(&kept, "PNG"))
        return; // refused like a store that fails
    if (QImage::fromData(png, "PNG").size() != picture.size())
        std::abort();
}

} // namespace

int FuzzPictureFiles(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    Readers& readers = State();
    switch (data[0] % 3) {
    case 0: ImageView(bytes); break;
    case 1:
        SetContent(readers.Picture, bytes);
        AwaitDecode([&readers] { return readers.Picture.Decoding(); });
        break;
    default: ManualPagePicture(bytes); break;
    }
    return 0;
}
