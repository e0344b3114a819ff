#pragma once
// First: the connection's headers take names that Qt's keyword macros would replace.
#include "protocol/ScadaConnection.h"
#include "platform/rtl/DateTime.h"

#include <cstdint>
#include <functional>

class QIODevice;

// The client-side handle of one blob on the server (a picture, a chat image, a stored tree):
// its content in a memory stream, fetched when asked and again when the server announces a
// change, stored on the server on request. `OnChange` tells of every change of the content.
// Main thread only.
class TRemoteBlobObject {
public:
    explicit TRemoteBlobObject(TScadaConnection* connection);
    virtual ~TRemoteBlobObject();
    TRemoteBlobObject(const TRemoteBlobObject&) = delete;
    TRemoteBlobObject& operator=(const TRemoteBlobObject&) = delete;

    bool Pending = false;
    std::function<void(TRemoteBlobObject* sender)> OnChange;
    bool NotifyIfMissing = false;
    std::uint32_t BlobID = 0;
    std::uint32_t Size = 0;
    rtl::TDateTime Stamp = 0; // universal time
    std::uint32_t OwnerID = 0;
    bool ChangePending = false;
    TScadaConnection* const Connection;

    // The blob's bytes; the stream is positioned at 0 after every change.
    TScadaStream& Content() const { return *content; }
    // Identifies this object among the blob objects of the process in legacy answers.
    std::uint32_t Token() const { return token; }

    virtual void Changed();
    virtual void Load();
    virtual void Request();

    void SetBlobID(std::uint32_t ownerID, std::uint32_t blobID);
    bool SaveToServer();
    void StoreFromStream(QIODevice* stream);
    // Waits until no request is pending or `timeoutMs` has passed, with the forms disabled.
    void WaitForContent(int timeoutMs);

    // ---- answers and announcements ----
    void OnContentAnswer(TScadaConnection* connection, TScadaReply* reply, std::uint32_t value);
    void OnBlobChanged(TScadaConnection* connection, TScadaReply* reply);
    void OnLegacyAnswer(TScadaConnection* connection, TScadaReply* reply);

private:
    static void ConnectionListener(void* object, TScadaConnection* connection, std::int32_t code, std::intptr_t value);
    void RegisterLegacyAnswer(std::uint8_t code);
    void RemoveLegacyAnswers();
    void TakeContent(const TScadaReply* reply, std::uint32_t size, rtl::TDateTime stamp);
    bool SendLegacyFetch();

    TScadaStreamPtr content;
    const std::uint32_t token;
};
