#pragma once
#include "platform/rtl/RtlObject.h"

#include <cstring>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>

namespace rtl {

template <typename Signature>
class TMethod;

// A callback bound to an object: a member function with its object, or a plain function that
// takes the object as its first argument. Two methods are equal when they have the same code and
// the same object, which is what registrations are looked up and removed by. An empty method has
// neither code nor object.
template <typename R, typename... Args>
class TMethod<R(Args...)> {
public:
    TMethod() = default;

    template <typename T, typename C>
        requires std::is_base_of_v<C, T>
    TMethod(T* object, R (C::*method)(Args...)) : TMethod(static_cast<C*>(object), method, 0)
    {
    }

    template <typename T, typename C>
        requires std::is_base_of_v<C, T>
    TMethod(const T* object, R (C::*method)(Args...) const)
        : TMethod(static_cast<const C*>(object), method, 0)
    {
    }

    template <typename T>
    TMethod(T* object, R (*function)(T*, Args...))
    {
        using F = R (*)(T*, Args...);
        Store<T, F>(object, function, [](const Code& code, void* self, Args... args) -> R {
            return Unpack<F>(code)(static_cast<T*>(self), std::forward<Args>(args)...);
        });
    }

    R operator()(Args... args) const { return invoke(code, object, std::forward<Args>(args)...); }

    bool IsEmpty() const { return invoke == nullptr && object == nullptr; }
    explicit operator bool() const { return invoke != nullptr; }

    void* Object() const { return object; }
    // The class of the bound object as it is now (its most derived class when it is polymorphic).
    std::string ObjectClassName() const { return object ? ClassNameOf(typeOf(object)) : std::string(); }

    bool SameCode(const TMethod& other) const
    {
        return invoke == other.invoke && std::memcmp(code.bytes, other.code.bytes, sizeof code.bytes) == 0;
    }
    friend bool operator==(const TMethod& a, const TMethod& b)
    {
        return a.object == b.object && a.SameCode(b);
    }

private:
    // Room for any member-function pointer of the usual ABIs; the unused rest stays zero so that
    // equal code compares equal byte for byte.
    struct Code {
        alignas(void*) unsigned char bytes[2 * sizeof(void*)] = {};
    };
    using Invoker = R (*)(const Code&, void*, Args...);
    using TypeOf = const std::type_info& (*)(const void*);

    template <typename C, typename M>
    TMethod(C* object, M method, int)
    {
        Store<C, M>(const_cast<std::remove_const_t<C>*>(object), method,
                    [](const Code& code, void* self, Args... args) -> R {
                        return (static_cast<C*>(self)->*Unpack<M>(code))(std::forward<Args>(args)...);
                    });
    }

    template <typename C, typename P>
    void Store(std::remove_const_t<C>* target, P pointer, Invoker invoker)
    {
        static_assert(sizeof(P) <= sizeof(Code::bytes), "code pointer too wide");
        std::memcpy(code.bytes, &pointer, sizeof(P));
        invoke = invoker;
        object = target;
        typeOf = [](const void* self) -> const std::type_info& {
            using Plain = std::remove_const_t<C>;
            if constexpr (std::is_polymorphic_v<Plain>)
                return typeid(*static_cast<const Plain*>(self));
            else
                return typeid(Plain);
        };
    }

    template <typename P>
    static P Unpack(const Code& code)
    {
        P pointer;
        std::memcpy(&pointer, code.bytes, sizeof(P));
        return pointer;
    }

    Code code;
    Invoker invoke = nullptr;
    void* object = nullptr;
    TypeOf typeOf = nullptr;
};

} // namespace rtl
