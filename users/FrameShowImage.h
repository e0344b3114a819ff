#pragma once
#include "platform/picture/PictureDecoding.h"

#include <QImage>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <memory>

class QAction;
class QMenu;
class QTimer;
class TfrmModal;
class THostedPanel;
class TRemoteGraphicObject;
class TVuskClient;

// One picture in a modal, resizable dialog that can save it as a PNG file: a picture the server
// keeps as a blob (a chat attachment), drawn to fit the dialog, or a ready image (a help
// picture), drawn at its own size. The frame lends its picture panel to the modal host while the
// dialog is shown. A blob's picture is held at the size it is drawn at, decoded again when the
// dialog grows, and decoded whole when it is saved.
class TfrmShowImage : public QWidget {
public:
    static constexpr std::int32_t SettingsViewID = 25;

    TfrmShowImage(QObject* owner, std::uint32_t blobID, TVuskClient* session, std::uint16_t captionTextID);
    TfrmShowImage(QObject* owner, const QImage* image, std::uint16_t captionTextID);
    ~TfrmShowImage() override;

    // ---- components ----
    THostedPanel* panEditor = nullptr;
    QWidget* pbxImage = nullptr;
    QMenu* TntPopupMenuLogin = nullptr;
    QAction* mnuSaveToFile = nullptr;

    // ---- state ----
    std::unique_ptr<TRemoteGraphicObject> PictureBlob;
    std::uint32_t PictureBlobID = 0;
    std::uint16_t CaptionTextID = 0;
    const QImage* PictureImage = nullptr;
    TVuskClient* BlobSession = nullptr;
    TfrmModal* ModalHost = nullptr;

    void ShowModalHost();
    void pbxImagePaint(QPainter& painter);
    void mnuSaveToFileClick();
    // The size a picture of `image` pixels is drawn at in a panel of `panel` pixels.
    static QSize FittedSize(QSize image, QSize panel);
    // The picture as drawn now: the image, or the blob's decoded picture (null until it came),
    // which holds no more pixels than the panel shows of it.
    QImage ShownImage() const;
    // The picture's own size (the blob's picture may hold fewer pixels); empty without one.
    QSize PictureSize() const;
    // Why the blob that came shows no picture; empty while it shows one or has not come.
    QString Problem() const { return DecodeProblem; }
    // How often a blob was decoded: once per blob that came, never per paint.
    int DecodeCount() const { return Decodings; }
    // True while the blob that came last is being decoded.
    bool DecodePending() const { return Decoding.Busy(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    // Decodes the blob that came, once, or says why it cannot be shown.
    void DecodeBlob();
    void BlobDecoded(const picture::TDecodedPicture& decoded, qsizetype size);
    // The size the blob's picture is drawn at in the panel now.
    QSize DrawnSize() const;
    // Decodes the blob's picture again when the panel draws it larger than it is held.
    void SharpenWhenRested();
    void Sharpen();
    // The blob's picture at its own size, decoded again unless it is held so: null when it
    // cannot be, or the wait for it was cancelled.
    QImage WholePicture();

    QImage Decoded;
    QSize DecodedOwnSize;
    // The size the pause before a larger decode waits on.
    QSize SharpenFor;
    QByteArray DecodedBytes;
    QString DecodeProblem;
    int Decodings = 0;
    picture::TPictureDecoding Decoding;
    picture::TPictureDecoding Sharpening;
    std::unique_ptr<QTimer> SharpenPause;
};

// Shows the picture modally until the dialog is closed: a blob of the session, or the image
// when one is given. With neither it says so in an error popup and shows nothing.
void ShowImageDialog(TVuskClient* session, std::uint16_t captionTextID, std::uint32_t blobID, const QImage* image);
