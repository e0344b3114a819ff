#pragma once
#include <cstdint>

class TScadaConnection;
struct TScadaReply;

// A method closure (routine and object) that the connection calls with a received message.
// Closures compare by routine and object, so registrations can be found again for removal.
// Message and task handlers are called with a user value of 0; request callbacks get the
// value given with the request.
struct TScadaCallback {
    using Routine = void (*)(void* object, TScadaConnection* connection, TScadaReply* reply,
                             std::uint32_t userValue);

    Routine Code = nullptr;
    void* Data = nullptr;

    explicit operator bool() const { return Code != nullptr; }
    bool operator==(const TScadaCallback&) const = default;
    void operator()(TScadaConnection* connection, TScadaReply* reply, std::uint32_t userValue = 0) const
    {
        Code(Data, connection, reply, userValue);
    }
};

// Binds a member function of `object` as a closure. The member takes (connection, reply) or
// (connection, reply, userValue).
template <auto Method, class Owner>
TScadaCallback ScadaMethod(Owner* object)
{
    TScadaCallback callback;
    callback.Data = object;
    callback.Code = [](void* data, TScadaConnection* connection, TScadaReply* reply, std::uint32_t userValue) {
        auto* self = static_cast<Owner*>(data);
        if constexpr (requires { (self->*Method)(connection, reply, userValue); })
            (self->*Method)(connection, reply, userValue);
        else
            (self->*Method)(connection, reply);
    };
    return callback;
}
