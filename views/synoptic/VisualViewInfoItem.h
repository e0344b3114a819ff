#pragma once
#include "app/core/ViewRegistry.h"

#include <memory>

class TFormsRecord;
class TObjectsPerFormExList;
class TRemoteGdiImageObject;
class TVuskClient;

// What a synoptic view shows: its form record with the session, the form's object list and the
// image blobs of the background (the picture shown, and the original it was cut from), all
// owned by the item.
class TVisualViewInfoItem : public TBaseViewInfoItem {
public:
    TVisualViewInfoItem(QObject* owner, TVuskClient* session, TFormsRecord* form);
    ~TVisualViewInfoItem() override;

    TVuskClient* const Session;
    TFormsRecord* Form() const;
    std::unique_ptr<TRemoteGdiImageObject> Blob;
    // Made on first need.
    std::unique_ptr<TRemoteGdiImageObject> SecondBlob;
    std::unique_ptr<TObjectsPerFormExList> Objects;

    TRemoteGdiImageObject& EnsureSecondBlob();
};
