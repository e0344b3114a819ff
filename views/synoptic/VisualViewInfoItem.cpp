/*
 * Holds the data objects behind one synoptic view and creates them for its session, the second
 * image blob only when EnsureSecondBlob is first called.
 */
#include "views/synoptic/VisualViewInfoItem.h"

#include "client/FormsList.h"
#include "client/ObjectsPerFormExList.h"
#include "client/VuskClient.h"
#include "sessionui/RemoteGdiImageObject.h"

TVisualViewInfoItem::TVisualViewInfoItem(QObject* owner, TVuskClient* session, TFormsRecord* form)
    : TBaseViewInfoItem(owner), Session(session)
{
    SetItem(form);
    Blob = std::make_unique<TRemoteGdiImageObject>(session);
    Objects = std::make_unique<TObjectsPerFormExList>(session, form);
}

TVisualViewInfoItem::~TVisualViewInfoItem()
{
    Blob.reset();
    // Emptied while the base class still exists, since its destructor runs only after this body.
    Objects->Clear();
    Objects.reset();
    SecondBlob.reset();
}

TFormsRecord* TVisualViewInfoItem::Form() const
{
    return static_cast<TFormsRecord*>(Item());
}

TRemoteGdiImageObject& TVisualViewInfoItem::EnsureSecondBlob()
{
    if (!SecondBlob)
        SecondBlob = std::make_unique<TRemoteGdiImageObject>(Session);
    return *SecondBlob;
}
