#pragma once
#include "foundation/NotificationList.h"
#include "platform/rtl/RtlObject.h"
#include "protocol/ScadaReply.h"

#include <cstdint>

class TScadaConnection;

// Every server task that exists, in the order they were made. It does not own them.
class TServerTasksList : public TNotificationList {
public:
    TServerTasksList() { ItemsAreObjects = false; }
};

// The process-wide task list, made on first use.
TServerTasksList& ServerTasksList();

// A job that runs over one connection across several server messages. It subscribes to the
// messages whose handle word carries its subscription handle (it puts that handle into its own
// requests); they reach `HandleMessage` on the main thread. Its owner destroys it.
class TBaseServerTask : public rtl::TObject {
public:
    explicit TBaseServerTask(TScadaConnection* connection);
    ~TBaseServerTask() override;
    TBaseServerTask(const TBaseServerTask&) = delete;
    TBaseServerTask& operator=(const TBaseServerTask&) = delete;

    // Subscribes and runs the job; false when the connection is down or the job did not start.
    bool Start();
    // Called by the job once it has finished.
    void Complete() { Completed(); }
    // The subscription's callback.
    void DispatchMessage(TScadaConnection* connection, TScadaReply* message);

    TScadaConnection* Connection;
    std::uint32_t SubscriptionHandle = 0;

protected:
    virtual void Completed() = 0;
    virtual void HandleMessage(TScadaReply* message) = 0;
    virtual bool Run() = 0;
};
