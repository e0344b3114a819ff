// The background picture: fetching its blob, applying it when it arrives, the form keys that
// size it, and fitting the host to it.
#include "views/synoptic/FrameVisual.h"

#include "app/core/UserSettings.h"
#include "app/core/VuskCore.h"
#include "client/FormsList.h"
#include "client/VuskClient.h"
#include "client/VuskClientTables.h"
#include "foundation/BrakvelTimers.h"
#include "sessionui/RemoteGdiImageObject.h"
#include "views/synoptic/SynopticCodes.h"
#include "views/synoptic/VisuImage.h"
#include "views/synoptic/VisualControl.h"
#include "views/synoptic/VisualViewInfoItem.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>

#include <algorithm>

namespace {

// The message takes a pointer to an rtl::TRect as its WParam and the frame as its LParam;
// FirstSizeRequest sends it in place of WM_CONTENT_RECT when a remembered window size is used.
constexpr unsigned WM_STORED_RECT = sys::WM_APP + 521;
// Why a background is not shown: not a picture, too costly to show, damaged, of no drawable size,
// or the decoder's own cause. Each a whole text, which a change of language translates with the frame.
constexpr std::int32_t NoPictureTextID = 17401;
constexpr std::int32_t CostlyPictureTextID = 17406;
constexpr std::int32_t DamagedPictureTextID = 17407;
constexpr std::int32_t NoDrawableSizePictureTextID = 17424;
constexpr std::int32_t DecoderMissingTextID = 17408;
constexpr std::int32_t DecoderNotStartedTextID = 17418;
constexpr std::int32_t DecoderNoThreadsTextID = 17419;
constexpr std::int32_t DecoderStoppedTextID = 17420;
constexpr std::int32_t DecoderEndedFromOutsideTextID = 17421;
constexpr std::int32_t DecoderNoAnswerTextID = 17422;
constexpr std::int32_t DecoderNoAnswerAtLongestTextID = 17430;
constexpr std::int32_t DecoderNotExecutableTextID = 17426;
constexpr std::int32_t DecoderNotADecoderTextID = 17427;
// The least side of a form without its background, as a new form without a picture has.
constexpr std::int32_t LeastMissingSide = 200 + 8;
// Both sides must reach this: a stored 101 by 300 is used, while 100 by 300 is passed over and the
// size is taken from the content.
constexpr std::int32_t SmallestStoredSide = 101;
constexpr std::uint32_t PictureTimerMs = 500;
constexpr std::int32_t PictureTimerValue = 1;

// There is no default branch, so a compiler that checks enum switches can point out a new refusal
// without a text. Whatever falls out of the switch, None and NotAPicture included, still gets the
// general text, so the caller always has an id to show.
std::int32_t RefusalTextID(picture::TRefusal refusal)
{
    switch (refusal) {
    case picture::TRefusal::Costly: return CostlyPictureTextID;
    case picture::TRefusal::Damaged: return DamagedPictureTextID;
    case picture::TRefusal::NoDrawableSize: return NoDrawableSizePictureTextID;
    case picture::TRefusal::DecoderMissing: return DecoderMissingTextID;
    case picture::TRefusal::DecoderNotExecutable: return DecoderNotExecutableTextID;
    case picture::TRefusal::DecoderNotADecoder: return DecoderNotADecoderTextID;
    case picture::TRefusal::DecoderNotStarted: return DecoderNotStartedTextID;
    case picture::TRefusal::DecoderNoThreads: return DecoderNoThreadsTextID;
    case picture::TRefusal::DecoderStopped: return DecoderStoppedTextID;
    case picture::TRefusal::DecoderEndedFromOutside: return DecoderEndedFromOutsideTextID;
    case picture::TRefusal::DecoderNoAnswer: return DecoderNoAnswerTextID;
    case picture::TRefusal::DecoderNoAnswerAtLongest: return DecoderNoAnswerAtLongestTextID;
    case picture::TRefusal::None:
    case picture::TRefusal::NotAPicture: break;
    }
    return NoPictureTextID;
}

} // namespace

// With BGOrigID below 0 the form has one blob, BackgroundID, held in Blob. Otherwise Blob holds
// the original picture and the second blob holds BackgroundID, the background made from it. The
// roles matter later: BackgroundChanged acts on Blob alone, and CheckOrigID swaps the two.
void TFrameVisual::RequestBackground()
{
    if (!viewInfo)
        return;
    // The drawing size is given before the id is set, here and for the second blob, so the object
    // already knows it when the request starts.
    ShowBackgroundAt(*viewInfo->Blob);
    if (BGOrigID < 0) {
        viewInfo->Blob->SetBlobID(0, static_cast<std::uint32_t>(BackgroundID));
        return;
    }
    viewInfo->Blob->SetBlobID(0, static_cast<std::uint32_t>(BGOrigID));
    TRemoteGdiImageObject& second = viewInfo->EnsureSecondBlob();
    // BackgroundChanged ignores this object while it stands second. The handler is set all the
    // same, because a swap in CheckOrigID can make it the main blob.
    second.OnChange = [this](TRemoteBlobObject* blob) { BackgroundChanged(blob); };
    ShowBackgroundAt(second);
    second.SetBlobID(0, static_cast<std::uint32_t>(BackgroundID));
    // With an original set, the form takes its size and crop from the keys at once, without
    // waiting for the picture; a missing size key counts as 200 here, whereas BackgroundChanged
    // uses -1 to recognise one.
    Background->SetWidth(FormKey(QStringLiteral("FormWidth"), 200));
    Background->SetHeight(FormKey(QStringLiteral("FormHeight"), 200));
    Background->SetCropFromX(FormKey(QStringLiteral("CropFromX"), 0));
    Background->SetCropToX(FormKey(QStringLiteral("CropToX"), 0));
    Background->SetCropFromY(FormKey(QStringLiteral("CropFromY"), 0));
    Background->SetCropToY(FormKey(QStringLiteral("CropToY"), 0));
}

void TFrameVisual::ShowBackgroundAt(TRemoteGdiImageObject& blob)
{
    // The form's keys give the size the picture is drawn at before it came; its painting tells
    // the object every size after.
    const std::int32_t w = FormKey(QStringLiteral("ImgW"), FormKey(QStringLiteral("DrawWidth"), -1));
    const std::int32_t h = FormKey(QStringLiteral("ImgH"), FormKey(QStringLiteral("DrawHeight"), -1));
    // A QRect built from two points includes its last one, hence the -1: CropFromX 10 and CropToX
    // 110 give columns 10 to 109, a width of 100. With all four keys missing the corners are (0,
    // 0) and (-1, -1), which is an empty rectangle.
    const QRect crop(QPoint(FormKey(QStringLiteral("CropFromX"), 0), FormKey(QStringLiteral("CropFromY"), 0)),
                     QPoint(FormKey(QStringLiteral("CropToX"), 0) - 1, FormKey(QStringLiteral("CropToY"), 0) - 1));
    // One missing or non-positive side is enough to pass no size at all, since half a size says
    // nothing about how the picture is drawn.
    blob.ShowAt(w > 0 && h > 0 ? picture::TDrawAt::Shown(QSize(w, h), crop) : picture::TDrawAt());
    blob.HoldOwnSize(DesignMode);
    // The callback can come long after this call, when the picture control may not exist, so both
    // pointers are tested each time it runs.
    blob.OnSharper = [this] {
        if (Background && Background->Picture)
            Background->Picture->Invalidate();
    };
}

// Runs when a blob's content changes, whether a picture came or was refused; a null Image means
// refused. Both ways end by clearing OrigRequested and starting the repaint timer, so a refused
// request cannot mark a later, unrelated change as the new original.
void TFrameVisual::BackgroundChanged(TRemoteBlobObject* blob)
{
    if (!viewInfo || blob != viewInfo->Blob.get())
        return;
    TRemoteGdiImageObject& picture = *viewInfo->Blob;
    if (!picture.Image.isNull()) {
        BackgroundMissing = false;
        lblBackgroundMissing->hide();
        Background->SetPictureObject(&picture);
        ckbKeepRatio->setChecked(true);
        ckbKeepRatio->setEnabled(true);
        if (FormRecord()) {
            const std::int32_t w = FormKey(QStringLiteral("ImgW"), FormKey(QStringLiteral("DrawWidth"), -1));
            const std::int32_t h = FormKey(QStringLiteral("ImgH"), FormKey(QStringLiteral("DrawHeight"), -1));
            if (w != -1 && h != -1) {
                Background->SetPictureHeight(h);
                Background->SetPictureWidth(w);
            }
            const std::int32_t formWidth = FormKey(QStringLiteral("FormWidth"), -1);
            const std::int32_t formHeight = FormKey(QStringLiteral("FormHeight"), -1);
            // If either form key is missing the picture's own size decides both sides. With both
            // present the form is at least as large as the drawn picture: ImgW 800 with FormWidth
            // 600 gives 800, and a missing ImgW, being -1, leaves 600.
            if (formWidth == -1 || formHeight == -1) {
                Background->SetWidth(picture.OwnSize.width());
                Background->SetHeight(picture.OwnSize.height());
            } else {
                Background->SetWidth(std::max(w, formWidth));
                Background->SetHeight(std::max(h, formHeight));
            }
        }
        // Set only by CheckOrigID, so a picture loaded on opening the form does not render or save
        // anything; one typed in by its id does.
        if (OrigRequested) {
            BGOrigID = static_cast<std::int32_t>(picture.BlobID);
            // Rendered first, so the lines saved name the new background blob.
            RenderBackground();
            SaveFormProperties(Background);
            ShowDebugInfo();
        }
        // Must be set before GrowToControls, which does nothing until the picture is either shown
        // or known to be missing.
        BackgroundShown = true;
        // A picture smaller than the room its controls take would hide those outside it.
        GrowToControls();
        ShowImageSize();
        RootControl->Notify(0);
        ShowSizeEdits();
        // A user who keeps window sizes gets no resize of the host when the picture comes;
        // FirstSizeRequest has already dealt with the stored size.
        if (!CurrentUserSettings.RememDesktopLoc)
            RequestHostSize();
    } else {
        // Without a valid original the form goes back to the single-blob state that
        // RequestBackground recognises by a negative id.
        BGOrigID = -1;
        edtBlobOrigID->setStyleSheet(QStringLiteral("background: #FF8080;"));
        // A picture asked for in its place that cannot be shown leaves a shown one standing; new
        // content of the blob shown empties its picture, which then says why as a first refusal.
        const TRemoteGdiImageObject* shown = Background->GetPictureObject();
        if (!shown || shown == &picture || shown->Image.isNull()) {
            Background->SetPictureObject(nullptr);
            BackgroundShown = false;
            ShowBackgroundMissing(RefusalTextID(picture.Refusal));
        }
    }
    OrigRequested = false;
    PictureTimer = TBrakvelTimers::StartTimer(PictureTimerMs, PictureTimerValue, 0,
                                              TTimerCallback(this, &TFrameVisual::FrameTimer));
}

// Sizes the form without its picture so that its controls stay reachable. Both form keys present
// give the size; otherwise it starts at 208 by 208 and GrowToControls widens it. BackgroundMissing
// has to be set first, as it both lets GrowToControls work and adds the margin.
void TFrameVisual::ShowBackgroundMissing(std::int32_t reasonTextID)
{
    BackgroundMissing = true;
    // Kept above the form until a picture comes: a strip that goes by itself is soon missed. Its
    // text id lets a change of language translate it with the frame.
    lblBackgroundMissing->setProperty("Tag", reasonTextID);
    lblBackgroundMissing->setText(VuskCore ? VuskCore->GetText(reasonTextID) : QString());
    // Without VuskCore the text is empty, and an empty strip would only take up room, so it is
    // hidden.
    lblBackgroundMissing->setVisible(!lblBackgroundMissing->text().isEmpty());
    const std::int32_t w = FormKey(QStringLiteral("ImgW"), FormKey(QStringLiteral("DrawWidth"), -1));
    const std::int32_t h = FormKey(QStringLiteral("ImgH"), FormKey(QStringLiteral("DrawHeight"), -1));
    const std::int32_t formWidth = FormKey(QStringLiteral("FormWidth"), -1);
    const std::int32_t formHeight = FormKey(QStringLiteral("FormHeight"), -1);
    if (formWidth != -1 && formHeight != -1) {
        // A missing picture width is -1 and so loses to the form's own; the upper bound keeps the
        // stored keys within the coordinates a control may have.
        Background->SetWidth(std::min(std::max(w, formWidth), TVisuBase::MaxCoordinate));
        Background->SetHeight(std::min(std::max(h, formHeight), TVisuBase::MaxCoordinate));
    } else {
        Background->SetWidth(LeastMissingSide);
        Background->SetHeight(LeastMissingSide);
    }
    GrowToControls();
    ShowImageSize();
    RootControl->Notify(0);
    ShowSizeEdits();
    if (!CurrentUserSettings.RememDesktopLoc)
        RequestHostSize();
}

// Enlarges the form until its controls fit and returns true only if a side changed; it never
// shrinks. A control at left 300 with width 50 needs 350, or 358 with the margin, so a form 208
// wide becomes 358. Callers do the follow-up work, such as notifying RootControl and resizing the
// host.
bool TFrameVisual::GrowToControls()
{
    // A size of its own the form keeps; so it does until its picture came or was refused.
    if (!Background || (!BackgroundShown && !BackgroundMissing) ||
        (FormKey(QStringLiteral("FormWidth"), -1) != -1 && FormKey(QStringLiteral("FormHeight"), -1) != -1))
        return false;
    // Without its background the form leaves a margin around its controls, as a new form without
    // a picture has.
    const bool margin = BackgroundMissing;
    std::int32_t right = 0, bottom = 0;
    // The picture control is itself a child of the background, so it is left out; counting it
    // would measure the picture instead of the controls placed on it.
    for (TBox* child : Background->Children)
        if (auto* control = dynamic_cast<TVisuBase*>(child); control && control != Background->Picture) {
            right = std::max(right, control->GetLeft() + control->GetWidth());
            bottom = std::max(bottom, control->GetTop() + control->GetHeight());
        }
    const std::int32_t w = std::min(right + (margin ? 8 : 0), TVisuBase::MaxCoordinate);
    const std::int32_t h = std::min(bottom + (margin ? 8 : 0), TVisuBase::MaxCoordinate);
    if (w <= Background->GetWidth() && h <= Background->GetHeight())
        return false;
    Background->SetWidth(std::max(w, Background->GetWidth()));
    Background->SetHeight(std::max(h, Background->GetHeight()));
    return true;
}

// For a change in the controls after the picture was settled: the host is asked for a new size
// only when the form really grew.
void TFrameVisual::FitBackgroundToControls()
{
    if (!GrowToControls())
        return;
    ShowImageSize();
    RootControl->Notify(0);
    if (!CurrentUserSettings.RememDesktopLoc)
        RequestHostSize();
}

// Keeps a key only while it differs from its reference. With reference 0, a value of 5 is written
// to the lines, while 0 removes the key, so a value stored earlier does not linger.
void TFrameVisual::WriteOrRemoveFormKey(rtl::TStringList& lines, const QString& name, std::int32_t reference,
                                        std::int32_t value)
{
    if (value != reference) {
        lines.SetValue(name, QString::number(value));
        return;
    }
    // The key is held in two places, the form's record and the lines being built, and must leave
    // both. Without a session or record the lines are still cleaned.
    TVuskClient* session = Session();
    TFormsRecord* form = FormRecord();
    if (session && form && session->Tables && session->Tables->Forms)
        session->Tables->Forms->RemoveRecordProperty(form->ID, name);
    if (const int index = lines.IndexOfName(name); index >= 0)
        lines.Delete(index);
}

// One handler serves three timers, told apart by value. Each is stopped on its first tick, which
// makes them one-shot; the picture timer then repaints the background half a second after a
// change.
void TFrameVisual::FrameTimer(std::int32_t timerID, std::int32_t value, std::int32_t)
{
    TBrakvelTimers::StopTimerByID(timerID);
    if (value == RestTimerValue) {
        RestScrollBars();
        return;
    }
    if (value == OrigIdTimerValue) {
        CheckOrigID();
        return;
    }
    if (value != PictureTimerValue || !Background)
        return;
    PictureTimer = 0;
    Background->Invalidate();
    if (Background->Picture)
        Background->Picture->Invalidate();
}

// Asks the host for the content size plus a fixed frame of 2 by 12: a form of 800 by 600 asks for
// 802 by 612, and a 20 high bar makes that 632. The top left corner stays where it is.
void TFrameVisual::RequestHostSize()
{
    if (!viewInfo)
        return;
    const int w = Background ? Background->GetWidth() + 2 : 2;
    // The bar saying why the background is missing stands above the form.
    const int bar = lblBackgroundMissing->isHidden() ? 0 : lblBackgroundMissing->heightForWidth(w);
    const int h = (Background ? Background->GetHeight() + 12 : 12) + std::max(bar, 0);
    // The rectangle is a local whose address travels in the message, so the receiver must read it
    // during the call and not keep the pointer.
    rtl::TRect rect{x(), y(), x() + w, y() + h};
    SendFormMessage(parent(), WM_CONTENT_RECT, reinterpret_cast<sys::WParam>(&rect),
                    reinterpret_cast<sys::LParam>(this));
    ShowImageSize();
}

// Works once per frame, as the flag is cleared before anything is sent. A remembered size needs
// the user setting, a form with a non-zero id, a session and large enough sides; if one fails, the
// content decides.
void TFrameVisual::FirstSizeRequest()
{
    if (!firstSizeRequest)
        return;
    firstSizeRequest = false;
    QSize stored;
    TFormsRecord* form = FormRecord();
    TVuskClient* session = Session();
    if (CurrentUserSettings.RememDesktopLoc && form && form->ID != 0 && session &&
        session->GetDesktopSize(form->RecordID(), stored) && stored.width() >= SmallestStoredSide &&
        stored.height() >= SmallestStoredSide) {
        rtl::TRect rect{x(), y(), x() + stored.width(), y() + stored.height()};
        SendFormMessage(parent(), WM_STORED_RECT, reinterpret_cast<sys::WParam>(&rect),
                        reinterpret_cast<sys::LParam>(this));
        return;
    }
    RequestHostSize();
}

// Acts on the id typed as the original picture. An id from 0 up loads that blob, -1 gives up the
// original, and empty text, other negatives or text that is no number change nothing.
void TFrameVisual::CheckOrigID()
{
    OrigIdTimer = 0;
    const QString text = edtBlobOrigID->text();
    if (text.isEmpty() || !viewInfo)
        return;
    bool ok = false;
    std::int32_t id = text.trimmed().toInt(&ok, 10);
    // -2 lies below -1, so text that does not parse leaves at the next test and is not taken for
    // the command -1.
    if (!ok)
        id = -2;
    if (id < -1)
        return;
    TRemoteGdiImageObject& second = viewInfo->EnsureSecondBlob();
    if (id >= 0 && (static_cast<std::uint32_t>(id) == viewInfo->Blob->BlobID ||
                    static_cast<std::uint32_t>(id) == second.BlobID)) {
        // The picture already shown, or the one it came from: nothing to load.
        edtBlobOrigID->setStyleSheet(QStringLiteral("background: #FF8080;"));
        return;
    }
    edtBlobOrigID->setStyleSheet(QStringLiteral("background: #FFFFFF;"));
    if (id != -1) {
        // An empty second blob means Blob holds the background now shown. The swap keeps that
        // picture in the second place and loads the new id into the empty object, so the shown one
        // can stand if the new one is refused. With a second blob already filled, only the
        // original in Blob is replaced.
        if (second.BlobID == 0)
            std::swap(viewInfo->Blob, viewInfo->SecondBlob);
        OrigRequested = true;
        // After the swap Blob may be an object just made by EnsureSecondBlob, so it needs its
        // handler before the id is set. OrigRequested is set first for the same reason: the answer
        // must find it.
        viewInfo->Blob->OnChange = [this](TRemoteBlobObject* blob) { BackgroundChanged(blob); };
        ShowBackgroundAt(*viewInfo->Blob);
        viewInfo->Blob->Pending = true;
        viewInfo->Blob->SetBlobID(0, static_cast<std::uint32_t>(id));
        return;
    }
    // For -1, the background kept in the second place becomes the main blob again and the form is
    // saved without an original. With no second blob there is no original to give up.
    if (second.BlobID != 0) {
        std::swap(viewInfo->Blob, viewInfo->SecondBlob);
        BGOrigID = -1;
        ShowDebugInfo();
        Background->Invalidate();
        SaveFormProperties(Background);
    }
}
