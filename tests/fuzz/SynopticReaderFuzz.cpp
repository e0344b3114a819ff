#include "app/core/ViewOpenRecord.h"
#include "client/FormsList.h"
#include "client/ObjectsPerFormExList.h"
#include "client/VuskClient.h"
#include "gfx/BrakvelUIHost.h"
#include "sessionui/RemoteGdiImageObject.h"
#include "views/synoptic/FrameVisual.h"
#include "views/synoptic/VisualViewInfoItem.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QByteArray>
#include <QStringList>

#include <cstdlib>

// The synoptic view reading what a server hands it: the input is the form's keys on the first
// line, then one object record per line ("type;Name=Value,..."), then, after a line "--", the
// bytes of the background picture. The frame builds its controls, takes the picture, draws, and
// frees everything again, without a server; nothing it is given may crash it.
// One frame serves the whole run, as a view does when the operator opens picture after picture
// in it: building its panels costs many times what an input does. Each input is a form of its own.
int FuzzSynopticReader(const std::uint8_t* data, std::size_t size)
{
    static TVuskClient* const session = new TVuskClient;
    static TFrameVisual* const frame = new TFrameVisual(nullptr);
    // The form shown before stays alive until the frame has let go of it: a new form at its
    // address would look to the frame like the same one.
    static TFormsRecord* shownForm = nullptr;
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const qsizetype split = input.indexOf("\n--\n");
    const QString text = QString::fromUtf8(split < 0 ? input : input.left(split));
    const QByteArray picture = split < 0 ? QByteArray() : input.mid(split + 4);
    QStringList lines = text.split(QLatin1Char('\n'));

    auto* form = new TFormsRecord;
    form->AddRef();
    form->ID = 1;
    form->SetFormType(4);
    form->SetPropertiesText(lines.takeFirst());
    TViewOpenRecord record;
    record.Session = session;
    record.FormRecord = form;
    SendFormMessage(frame, sys::WM_APP + 505, reinterpret_cast<sys::WParam>(&record), 0);
    TVisualViewInfoItem* info = frame->ViewInfo();
    if (!info)
        std::abort();
    TObjectsPerFormExList& objects = *info->Objects;
    objects.SetLocal(true);
    objects.BeginUpdate();
    for (const QString& line : lines) {
        auto* object = new TObjectPerFormRecord;
        object->FormID = 1;
        const qsizetype semicolon = line.indexOf(QLatin1Char(';'));
        object->ObjectNo = static_cast<std::uint16_t>(line.left(std::max<qsizetype>(semicolon, 0)).toUInt());
        object->SetPropertiesText(line.mid(semicolon + 1));
        objects.AddRecord(object);
    }
    objects.EndUpdate();
    if (!picture.isEmpty()) {
        info->Blob->Content().buffer() = picture;
        info->Blob->Content().seek(0);
        info->Blob->Changed();
    }
    frame->resize(320, 240);
    frame->UIHost->resize(320, 240);
    // Drawn into one picture for the whole run: a fresh one per input costs more than the drawing.
    static QImage canvas(320, 240, QImage::Format_RGB32);
    frame->UIHost->render(&canvas);
    // A second pass over unchanged records, then every record gone.
    objects.ItemChanged();
    objects.Clear();
    if (!frame->BoundRecords().empty())
        std::abort();
    if (shownForm)
        shownForm->Release();
    shownForm = form;
    // Nothing runs the event loop between inputs: what the frame let go of with deleteLater
    // goes now, or every input would leave its part behind.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
