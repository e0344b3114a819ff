#pragma once
#include "platform/rtl/Exceptions.h"

#include <cstdint>
#include <string>

namespace rtl {

// A failure of an operating-system or system-library service, with that service's error code.
class EOSError : public Exception {
public:
    EOSError(const std::string& message, std::uint64_t code) : Exception(message), ErrorCode(code) {}
    std::uint64_t ErrorCode;
};

} // namespace rtl
