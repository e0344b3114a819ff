#pragma once
#include "platform/rtl/Exceptions.h"

namespace db {

// Every failure of the database layer: the message names the database, table and column involved.
class EDatabaseError : public rtl::Exception {
public:
    using rtl::Exception::Exception;
};

} // namespace db
