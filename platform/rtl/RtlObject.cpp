#include "platform/rtl/RtlObject.h"

#include <cxxabi.h>
#include <cstdlib>
#include <memory>

namespace rtl {

std::string ClassNameOf(const std::type_info& type)
{
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    std::string name = (status == 0 && demangled) ? demangled.get() : type.name();
    // Template arguments may hold "::" too; only the scope before the class itself is dropped.
    const auto templateStart = name.find('<');
    const auto scopeEnd = name.rfind("::", templateStart);
    if (scopeEnd != std::string::npos)
        name.erase(0, scopeEnd + 2);
    return name;
}

std::string TObject::ClassName() const
{
    return ClassNameOf(typeid(*this));
}

} // namespace rtl
