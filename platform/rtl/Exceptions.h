#pragma once
#include <stdexcept>
#include <string>

// The runtime's exception family. Callers catch by these types where the behaviour depends on the
// kind of failure (a bad list index, a failed conversion); everything derives from `Exception`.
namespace rtl {

class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
    std::string Message() const { return what(); }
};

// A list index out of range or a list misuse ("Invalid Listindex").
class EListError : public Exception {
public:
    using Exception::Exception;
};

// A value or an object that cannot be converted or assigned ("Cannot assign %s to %s").
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// A variant whose content cannot be converted to the type asked for.
class EVariantError : public Exception {
public:
    using Exception::Exception;
};

// An operation that the object's state does not allow ("A control cannot have itself as its parent").
class EInvalidOperation : public Exception {
public:
    using Exception::Exception;
};

// An allocation that could not be satisfied.
class EOutOfMemory : public Exception {
public:
    using Exception::Exception;
};

// A silent abort: the operation stops without a message.
class EAbort : public Exception {
public:
    EAbort() : Exception("Operation aborted") {}
};

} // namespace rtl
