#pragma once
#include <string>
#include <typeinfo>

namespace rtl {

// Base of objects whose class name the program shows in messages (list and lock errors name
// the class of the object involved). The name is the unqualified C++ class name.
class TObject {
public:
    virtual ~TObject() = default;
    std::string ClassName() const;
};

// The unqualified class name of any polymorphic object, as `TObject::ClassName` gives it.
std::string ClassNameOf(const std::type_info& type);

} // namespace rtl
