// The designer's background tools: a picture from a file or the clipboard, the canvas, resize and
// crop modes, and the size edits.
#include "views/synoptic/FrameVisual.h"

#include "app/core/PictureRefusalText.h"
#include "app/core/PopupMessages.h"
#include "app/core/VuskCore.h"
#include "client/FormsList.h"
#include "client/RemoteGraphicObject.h"
#include "client/VuskClient.h"
#include "client/VuskClientTables.h"
#include "controls/VuskDrawGrid.h"
#include "foundation/BrakvelTimers.h"
#include "gfx/ResourceImages.h"
#include "platform/picture/PictureDecoding.h"
#include "platform/sys/OpenFileDialog.h"
#include "platform/ui/ComboBoxControl.h"
#include "platform/ui/KeyCodes.h"
#include "sessionui/RemoteGdiImageObject.h"
#include "views/synoptic/SynopticCodes.h"
#include "views/synoptic/VisuImage.h"
#include "views/synoptic/VisuResizer.h"
#include "views/synoptic/VisuResizers.h"
#include "views/synoptic/VisualViewInfoItem.h"

#include <QBuffer>
#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPixmap>
#include <QScrollArea>

namespace {

constexpr std::int32_t SaveFailedTextID = 2421;
constexpr std::int32_t ChooseBackgroundTextID = 10312;
// Why a picked file or the clipboard's picture is not stored: not a picture, too costly, damaged,
// or the decoder's own cause.
constexpr std::int32_t NoPictureFileTextID = 17405;
constexpr std::int32_t UndecodedFileTextID = 17415;
constexpr std::int32_t CostlyFileTextID = 17416;
constexpr std::int32_t DamagedFileTextID = 17417;
constexpr std::int32_t NoDrawableSizeFileTextID = 17425;
constexpr std::int32_t ClipboardContentTextID = 17423;
constexpr std::int32_t MinimumSizeTextID = 2613;
constexpr int ErrorKind = 3;
// The smallest width or height accepted from the size edits, also filled into the message that
// refuses a smaller one.
constexpr std::int32_t MinimumSide = 200;
// How long the typing of a source id must rest before it is acted on.
constexpr std::uint32_t OrigIdDelayMs = 1000;

// This style is also the mark of a refused entry: edtSizeExit compares an edit's style with it, so
// edits must be given exactly this text.
const QString InvalidStyle = QStringLiteral("background: rgb(255, 128, 128);");
const QString LeftStyle = QStringLiteral("background: white;");

void SetButtonGlyph(QLabel* button, const char* name)
{
    if (const QImage* image = GetResourceImage(QLatin1String(name), 0, 0))
        button->setPixmap(QPixmap::fromImage(*image));
    button->setProperty("Glyph", QLatin1String(name));
    button->update();
}

// `source` names what the picture came from: the file's name, or the clipboard's content.
QString RefusedPictureText(const QString& source, picture::TRefusal refusal)
{
    const QString name = QStringLiteral("%s1");
    // A decoder's own failure uses a text with two places. The source is filled in last, so a file
    // name that happens to contain %s2 is left as it is.
    if (picture::IsDecoderFailure(refusal))
        return CoreText(UndecodedFileTextID).replace(QStringLiteral("%s2"), DecoderFailureText(refusal)).replace(name, source);
    // Refusals not named here fall to the text that says the source is no picture.
    const std::int32_t textID = refusal == picture::TRefusal::Costly    ? CostlyFileTextID
                                : refusal == picture::TRefusal::Damaged ? DamagedFileTextID
                                : refusal == picture::TRefusal::NoDrawableSize ? NoDrawableSizeFileTextID
                                                                        : NoPictureFileTextID;
    return CoreText(textID).replace(name, source);
}

// The clipboard's picture as PNG: as another program offered it, undecoded, else the image this
// program put there, encoded; empty when it holds none.
QByteArray ClipboardPng()
{
    const QClipboard* clipboard = QGuiApplication::clipboard();
    const QMimeData* mime = clipboard ? clipboard->mimeData() : nullptr;
    if (!mime)
        return {};
    // Ready PNG bytes are passed on unchanged, so they still have to pass the decoder like a
    // picked file.
    if (const QString png = QStringLiteral("image/png"); mime->hasFormat(png))
        return mime->data(png);
    const QImage image = clipboard->image();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // The tests run in order, so saving is tried only on a real image and an open buffer; any
    // failure gives the same empty result as a clipboard without a picture.
    if (image.isNull() || !buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG"))
        return {};
    return bytes;
}

// Whether the clipboard holds anything at all, a picture or not.
bool ClipboardHoldsContent()
{
    const QClipboard* clipboard = QGuiApplication::clipboard();
    const QMimeData* mime = clipboard ? clipboard->mimeData() : nullptr;
    // Lets the caller tell an empty clipboard from one that holds something other than a picture.
    return mime && !mime->formats().isEmpty();
}

} // namespace

// Pairs of a shown name and its patterns, divided by bars, with the patterns of one entry divided
// by semicolons.
const QString TFrameVisual::PictureFilter = QStringLiteral(
    "All (*.jpg;*.jpeg;*.png;*.bmp;*.ico;*.emf;*.wmf)|*.jpg;*.jpeg;*.png;*.bmp;*.wmf|JPEG Image File "
    "(*.jpg)|*.jpg|JPEG Image File (*.jpeg)|*.jpeg|Portable Network Graphics (*.png)|*.png|Bitmaps "
    "(*.bmp)|*.bmp|Windows Metafile (*.wmf)|*.wmf");

// ---- the editing modes ----

void TFrameVisual::AttachEditingFrame(bool on, TVisuBase* target, QLabel* button, const char* onGlyph,
                                      const char* offGlyph)
{
    if (on && target) {
        SetButtonGlyph(button, onGlyph);
        CurrentResizer->SetTarget(target);
        // The background and its picture are framed without the offset that panAreaResize works
        // out for the controls.
        CurrentResizer->HoverOffsetX = 0;
        CurrentResizer->HoverOffsetY = 0;
        panProp->hide();
        CurrentResizer->Notify(0);
        Background->SetFocus();
    } else {
        SetButtonGlyph(button, offGlyph);
        grdProperties->update();
        if (CurrentResizer)
            CurrentResizer->SetTarget(nullptr);
    }
}

void TFrameVisual::SetResizeMode(bool on)
{
    // With no background there is no target, and the call ends in the off branch even when asked
    // to switch on.
    AttachEditingFrame(on, Background ? Background->Picture : nullptr, imgResize, "VIS_RESIZEON", "VIS_RESIZEOFF");
}

void TFrameVisual::SetCanvasMode(bool on)
{
    // The canvas is the background control itself, while resizing works on the picture inside it.
    AttachEditingFrame(on, Background, imgCanvas, "VIS_CANVASON", "VIS_CANVASOFF");
}

void TFrameVisual::SetCropGlyph(bool on)
{
    Resizers->SetVisible(on);
    SetButtonGlyph(imgCrop, on ? "VIS_CROPON" : "VIS_CROPOFF");
    if (on)
        panProp->hide();
}

// Drops margins that were moved but not confirmed, putting back those stored with the form, or 0
// where none are stored. It acts only while the resizer still holds the picture, so it has to run
// before a mode change clears that target.
void TFrameVisual::RestoreStoredCrop()
{
    if (!FormRecord() || !Background->Picture || CurrentResizer->Target != Background->Picture)
        return;
    Background->SetCropMode(false);
    Background->SetCropFromX(FormKey(QStringLiteral("CropFromX"), 0));
    Background->SetCropToX(FormKey(QStringLiteral("CropToX"), 0));
    Background->SetCropFromY(FormKey(QStringLiteral("CropFromY"), 0));
    Background->SetCropToY(FormKey(QStringLiteral("CropToY"), 0));
    SetCropGlyph(false);
}

// The first click starts cropping; the second ends it, saves the margins and has the background
// rendered with them.
void TFrameVisual::imgCropClick()
{
    // Both calls clear the resizer's target, so the picture is set as the target again when
    // cropping starts below.
    SetCanvasMode(false);
    SetResizeMode(false);
    const QImage* picture = Background->GetPictureImage();
    if (picture && !picture->isNull()) {
        if (!Background->IsCropping()) {
            CurrentResizer->SetTarget(Background->Picture);
            Background->SetCropMode(true);
        } else {
            // While cropping, every move of the box has set the margins, in picture pixels, from
            // its place on the canvas.
            Background->SetCropMode(false);
            SaveFormProperties(Background);
            RenderBackground();
        }
    }
    // The button takes the state that was reached, not the one asked for: without a picture it
    // shows off.
    SetCropGlyph(Background->IsCropping());
}

void TFrameVisual::imgResizeClick()
{
    // Read before RestoreStoredCrop ends the crop mode. The picture is the target both when
    // resizing and when cropping, so IsCropping decides: a click while resizing switches it off, a
    // click while cropping goes over to resizing, and a click with another target switches
    // resizing on.
    const bool on = CurrentResizer->Target == Background->Picture ? Background->IsCropping() : true;
    RestoreStoredCrop();
    SetCanvasMode(false);
    SetResizeMode(on);
    lstZOrder->clearSelection();
}

void TFrameVisual::imgCanvasClick()
{
    RestoreStoredCrop();
    // Must be read before SetResizeMode clears the target. If the canvas was already framed, the
    // click switches the mode off.
    const bool on = CurrentResizer->Target != Background;
    SetResizeMode(false);
    SetCanvasMode(on);
}

// ---- the picture ----

void TFrameVisual::SetBackgroundID(std::int32_t id)
{
    BackgroundID = id;
    BGOrigID = -1;
    ShowDebugInfo();
    TVuskClient* session = Session();
    TFormsRecord* form = FormRecord();
    if (session && form && session->Tables && session->Tables->Forms)
        session->Tables->Forms->SetRecordProperty(form->ID, QStringLiteral("BackgroundID"), QString::number(id));
}

void TFrameVisual::imgOpenFileClick()
{
    SetResizeMode(false);
    SetCanvasMode(false);
    LoadBackgroundFromFile();
}

void TFrameVisual::mnuLoadBackgroundClick()
{
    LoadBackgroundFromFile();
}

void TFrameVisual::LoadBackgroundFromFile()
{
    if (!viewInfo)
        return;
    sys::OpenFileRequest request;
    request.Title = CoreText(ChooseBackgroundTextID);
    request.Filter = PictureFilter;
    QString fileName;
    sys::IOpenFileDialog* dialog = sys::OpenFileDialog();
    if (!dialog || !dialog->Execute(request, fileName)) {
        // Cancelling the dialog turns -1 into 0, while a form that already has a background keeps
        // it.
        if (BackgroundID == -1)
            SetBackgroundID(0);
        return;
    }
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        ShowPopupMessage(CoreText(SaveFailedTextID), ErrorKind);
        return;
    }
    const QByteArray bytes = file.readAll();
    // Only a picture this program can show is worth storing as a background. A worker decodes it;
    // a file picked meanwhile drops this one.
    const QString shownName = QFileInfo(fileName).fileName();
    // The callback holds its own copies of the bytes and the name, because it runs after this
    // method has returned. QByteArray shares its data, so the copy is cheap.
    PickedPicture->Start(bytes, [this, bytes, shownName](const picture::TDecodedPicture& decoded) {
        PickedPictureDecoded(bytes, shownName, decoded);
    });
}

bool TFrameVisual::DecodingPickedPicture() const
{
    return PickedPicture->Busy();
}

// Second half of loading a file, run once the worker has decoded it. The server comes first: the
// cache, the form's record and the screen change only after the save has succeeded.
void TFrameVisual::PickedPictureDecoded(const QByteArray& bytes, const QString& shownName,
                                        const picture::TDecodedPicture& decoded)
{
    // Checked again because the view may have been let go while the worker was decoding.
    if (!viewInfo)
        return;
    const QImage& picture = decoded.Image;
    if (picture.isNull()) {
        ShowPopupMessage(RefusedPictureText(shownName, picture::RefusalOf(decoded)), ErrorKind);
        return;
    }
    // The former background goes on the undo list before the blob's bytes are replaced.
    if (BackgroundID > 0)
        PushBackgroundUndo();
    TRemoteGdiImageObject& blob = *viewInfo->Blob;
    // Kept so that a failed save can put the blob back as it was, in step with the picture still
    // on screen.
    const QByteArray previous = blob.Content().data();
    blob.Content().buffer() = bytes;
    blob.Content().seek(0);
    if (!blob.SaveToServer()) {
        blob.Content().buffer() = previous;
        blob.Content().seek(0);
        ShowPopupMessage(CoreText(SaveFailedTextID), ErrorKind);
        return;
    }
    blob.StoreToCache();
    blob.Hold(picture);
    // Only a form without a background takes over the blob's id; one that has a positive id keeps
    // it and merely gets new content.
    if (BackgroundID == -1 || BackgroundID == 0)
        SetBackgroundID(static_cast<std::int32_t>(blob.BlobID));
    ShowNewPicture(blob);
    // SetBackgroundID has just set BGOrigID to -1 for a new background, so this renders only where
    // a source picture was already in use.
    if (BGOrigID >= 0)
        RenderBackground();
    SaveFormProperties(Background);
    ShowSizeEdits();
}

// Shows the picture at its own size. The canvas grows where it is too small but never shrinks: on
// a canvas of 800 by 600, a picture of 1024 by 500 gives 1024 by 600.
void TFrameVisual::ShowNewPicture(TRemoteGdiImageObject& blob)
{
    const std::int32_t w = blob.OwnSize.width();
    const std::int32_t h = blob.OwnSize.height();
    Background->SetPictureObject(&blob);
    if (Background->GetWidth() < w)
        Background->SetWidth(w);
    if (Background->GetHeight() < h)
        Background->SetHeight(h);
    Background->SetPictureWidth(w);
    Background->SetPictureHeight(h);
    BackgroundShown = true;
    // The bar saying why the form's own background is missing is untrue once a picture shows.
    BackgroundMissing = false;
    lblBackgroundMissing->hide();
}

void TFrameVisual::imgFromClipboardClick()
{
    // Ending both modes lets go of the resizer's target before the picture it may frame is
    // replaced.
    SetResizeMode(false);
    SetCanvasMode(false);
    if (!viewInfo)
        return;
    const QByteArray png = ClipboardPng();
    if (png.isEmpty()) {
        // Text or other content is told as a damaged picture is; an empty clipboard offers nothing.
        if (ClipboardHoldsContent())
            ShowPopupMessage(RefusedPictureText(CoreText(ClipboardContentTextID), picture::TRefusal::NotAPicture),
                             ErrorKind);
        return;
    }
    // Another program's PNG is decoded on a worker; a picture picked meanwhile drops this one.
    PickedPicture->Start(png, [this, png](const picture::TDecodedPicture& decoded) {
        ClipboardPictureDecoded(png, decoded);
    });
}

// Like PickedPictureDecoded, with the former bytes kept in case storing fails, but the bytes go
// through StorePngImage.
void TFrameVisual::ClipboardPictureDecoded(const QByteArray& png, const picture::TDecodedPicture& decoded)
{
    if (!viewInfo)
        return;
    const QImage& picture = decoded.Image;
    if (picture.isNull()) {
        ShowPopupMessage(RefusedPictureText(CoreText(ClipboardContentTextID), picture::RefusalOf(decoded)), ErrorKind);
        return;
    }
    TRemoteGdiImageObject& blob = *viewInfo->Blob;
    const QByteArray previous = blob.Content().data();
    if (!blob.StorePngImage(png)) {
        blob.Content().buffer() = previous;
        blob.Content().seek(0);
        ShowPopupMessage(CoreText(SaveFailedTextID), ErrorKind);
        return;
    }
    blob.StoreToCache();
    blob.Hold(picture);
    ShowNewPicture(blob);
    // A picture that covers the canvas exactly can serve as it is and has no separate source; any
    // other size is rendered onto the canvas first.
    if (Background->GetWidth() == blob.OwnSize.width() && Background->GetHeight() == blob.OwnSize.height())
        BGOrigID = -1;
    else
        RenderBackground();
    SaveFormProperties(Background);
    if (BackgroundID == 0)
        SetBackgroundID(static_cast<std::int32_t>(blob.BlobID));
}

// ---- the size edits ----

void TFrameVisual::ShowSizeEdits()
{
    edtImgWidth->setEnabled(false);
    edtCanvasWidth->setText(QString::number(Background->GetWidth()));
    edtCanvasHeight->setText(QString::number(Background->GetHeight()));
    // Without a stored background the image edits show the canvas size and the resize tool is
    // hidden, as there is no picture to resize.
    if (BackgroundID != 0) {
        const QImage* picture = Background->GetPictureImage();
        const bool shown = picture && !picture->isNull();
        edtImgWidth->setText(shown ? QString::number(Background->GetPictureWidth()) : QString());
        edtImgHeight->setText(shown ? QString::number(Background->GetPictureHeight()) : QString());
    } else {
        edtImgWidth->setText(QString::number(Background->GetWidth()));
        edtImgHeight->setText(QString::number(Background->GetHeight()));
    }
    edtImgWidth->setEnabled(true);
    edtImgHeight->setEnabled(true);
    imgResize->setVisible(BackgroundID != 0);
    ShowDebugInfo();
}

void TFrameVisual::ShowSizeText(QLineEdit* edit, std::int32_t value)
{
    // The former state is put back rather than simply switched on, so the call also works inside a
    // stretch that already has the edit disabled.
    const bool enabled = edtImgWidth->isEnabled();
    edtImgWidth->setEnabled(false);
    edit->setText(QString::number(value));
    edtImgWidth->setEnabled(enabled);
}

// Handles typing in any of the four edits: reads the number, refuses or corrects it, sets it on
// the background, then renders and saves. A refused entry leaves the background untouched.
void TFrameVisual::edtImgSizeChange(QLineEdit* edit)
{
    // The program's own writes come while the first image edit is disabled.
    if (!edtImgWidth->isEnabled() || !Background)
        return;
    QString text = edit->text();
    const qsizetype percentAt = text.indexOf(QLatin1Char('%'));
    const bool percent = percentAt >= 0;
    // Text from the percent sign on is cut off, so "50%" is read as 50. A sign with nothing before
    // it stays in the text and fails as a number.
    if (percentAt > 0)
        text.truncate(percentAt);
    bool number = false;
    const std::int32_t typed = text.trimmed().toInt(&number, 10);
    const bool canvasEdit = edit == edtCanvasWidth || edit == edtCanvasHeight;
    // Percentages count only in the image edits and only while no background is stored; elsewhere
    // they are passed over without a message.
    if (percent && (BackgroundID > 0 || canvasEdit))
        return;
    const bool valid = number && (percent ? typed > 0 : typed >= MinimumSide);
    if (!valid) {
        edit->setStyleSheet(InvalidStyle);
        ShowPopupMessage(MinimumSizeMessage, ErrorKind);
        return;
    }
    edit->setStyleSheet(QString());
    std::int32_t value = percent ? typed / 100 : typed;
    const QImage* picture = Background->GetPictureImage();
    // A stored picture is not set smaller than its own size: with an own width of 640, typing 300
    // sets 640 and shows it in the edit.
    const bool raise = !percent && BackgroundID > 0;
    if (edit == edtImgWidth) {
        if (raise && picture && value < Background->GetPictureOwnSize().width()) {
            value = Background->GetPictureOwnSize().width();
            ShowSizeText(edit, value);
        }
        Background->SetPictureWidth(value);
    } else if (edit == edtImgHeight) {
        if (raise && picture && value < Background->GetPictureOwnSize().height()) {
            value = Background->GetPictureOwnSize().height();
            ShowSizeText(edit, value);
        }
        Background->SetPictureHeight(value);
    } else if (edit == edtCanvasWidth) {
        // The canvas may not be smaller than the picture on it, so a lower value is raised to the
        // picture's size.
        if (BackgroundID > 0 && value < Background->GetPictureWidth()) {
            value = Background->GetPictureWidth();
            ShowSizeText(edit, value);
        }
        Background->SetWidth(value);
    } else {
        if (BackgroundID > 0 && value < Background->GetPictureHeight()) {
            value = Background->GetPictureHeight();
            ShowSizeText(edit, value);
        }
        Background->SetHeight(value);
    }
    // When canvas and picture have the same size there is nothing around the picture to fill, and
    // rendering is skipped.
    if (Background->GetWidth() != Background->GetPictureWidth() ||
        Background->GetHeight() != Background->GetPictureHeight())
        RenderBackground();
    if (viewInfo)
        SaveFormProperties(Background);
}

void TFrameVisual::edtSizeExit(QLineEdit* edit)
{
    // Leaving an edit with a refused entry replaces the text with the size in force; an accepted
    // one is left alone.
    if (edit->styleSheet() != InvalidStyle)
        return;
    edit->setStyleSheet(LeftStyle);
    ShowSizeEdits();
}

// ---- the source picture's id ----

void TFrameVisual::edtBlobOrigIDChange()
{
    // Here, too, a disabled edit means that the program itself is writing.
    if (!edtBlobOrigID->isEnabled())
        return;
    if (OrigIdTimer != 0) {
        TBrakvelTimers::StopTimerByID(OrigIdTimer);
        OrigIdTimer = 0;
    }
    if (!edtBlobOrigID->text().isEmpty())
        OrigIdTimer = TBrakvelTimers::StartTimer(OrigIdDelayMs, OrigIdTimerValue, 0,
                                                 TTimerCallback(this, &TFrameVisual::FrameTimer));
}

void TFrameVisual::edtBlobOrigIDKeyDown(std::uint16_t key)
{
    // With -1 there is no source id to go back to, so Esc leaves the text alone.
    if (key != ui::VK_ESCAPE || !edtBlobOrigID->isEnabled() || BGOrigID == -1)
        return;
    edtBlobOrigID->setEnabled(false);
    edtBlobOrigID->setText(QString::number(BGOrigID));
    edtBlobOrigID->setEnabled(true);
}

// ---- binding ----

void TFrameVisual::WireBackgroundTools()
{
    // Composed once with the limit filled in, ready for each refused entry.
    MinimumSizeMessage = CoreText(MinimumSizeTextID).replace(QStringLiteral("%s1"), QString::number(MinimumSide));
    // The labels are watched for mouse clicks, the size edits for losing the focus, and the source
    // id's edit for Esc.
    for (QWidget* tool : std::initializer_list<QWidget*>{imgOpenFile, imgCrop, imgResize, imgFromClipboard, imgCanvas,
                                                         edtImgWidth, edtImgHeight, edtCanvasWidth, edtCanvasHeight,
                                                         edtBlobOrigID})
        tool->installEventFilter(this);
    for (QLineEdit* edit : {edtImgWidth, edtImgHeight, edtCanvasWidth, edtCanvasHeight})
        QObject::connect(edit, &QLineEdit::textChanged, this, [this, edit] { edtImgSizeChange(edit); });
    QObject::connect(edtBlobOrigID, &QLineEdit::textChanged, this, [this] { edtBlobOrigIDChange(); });
}

// The single place where events of the watched labels, edits, lists and scroll area reach their
// handlers. Only a click on one of the labels is used up; everything else is handled and then
// passed on, so the widgets still do their own work.
bool TFrameVisual::eventFilter(QObject* watched, QEvent* event)
{
    // A closing frame's children may still lose the focus; the picture is gone by then.
    if (Closing || !Background)
        return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::MouseButtonRelease) {
        // A label used as a button needs two entries: one in this table and an installed filter in
        // WirePanel or WireBackgroundTools.
        const std::pair<QObject*, void (TFrameVisual::*)()> buttons[] = {
            {imgOpenFile, &TFrameVisual::imgOpenFileClick}, {imgCrop, &TFrameVisual::imgCropClick},
            {imgResize, &TFrameVisual::imgResizeClick},     {imgFromClipboard, &TFrameVisual::imgFromClipboardClick},
            {imgCanvas, &TFrameVisual::imgCanvasClick},     {imgParArrow, &TFrameVisual::imgParArrowClick},
            {imgNewArrow, &TFrameVisual::imgNewArrowClick}, {imgZOrderArrow, &TFrameVisual::imgZOrderArrowClick},
            {imgPropArrow, &TFrameVisual::imgPropArrowClick}, {imgDebugArrow, &TFrameVisual::imgDebugArrowClick},
            {imgMoveTop, &TFrameVisual::imgMoveTopClick},   {imgMoveUp, &TFrameVisual::imgMoveUpClick},
            {imgMoveDown, &TFrameVisual::imgMoveDownClick}, {imgMoveBottom, &TFrameVisual::imgMoveBottomClick}};
        for (auto [button, handler] : buttons)
            if (watched == button) {
                (this->*handler)();
                // Returning at once also keeps the handler from being followed by the label's own
                // treatment of the release.
                return true;
            }
    } else if (event->type() == QEvent::Resize && watched == panArea) {
        panAreaResize();
    } else if (event->type() == QEvent::FocusOut) {
        for (QLineEdit* edit : {edtImgWidth, edtImgHeight, edtCanvasWidth, edtCanvasHeight})
            if (watched == edit)
                edtSizeExit(edit);
    } else if (event->type() == QEvent::KeyPress) {
        const auto* press = static_cast<QKeyEvent*>(event);
        if (watched == edtBlobOrigID && press->key() == Qt::Key_Escape) {
            edtBlobOrigIDKeyDown(ui::VK_ESCAPE);
        } else if (press->key() == Qt::Key_Escape) {
            for (ui::TComboBox* list : ListEditors())
                if (watched == list) {
                    // The handler takes the key by reference, so Esc is passed in a local
                    // variable; 27 is its character code.
                    QChar key(27);
                    grdPropertiesKeyPress(grdProperties, key);
                }
        }
    }
    return QWidget::eventFilter(watched, event);
}
