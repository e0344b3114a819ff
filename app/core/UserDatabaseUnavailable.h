#pragma once
#include "platform/rtl/Exceptions.h"

// The per-user database cannot be opened or made (a data folder the user may not write): the
// core's making fails with this, its message in the user's language saying what to do.
class EUserDatabaseUnavailable : public rtl::Exception {
public:
    using rtl::Exception::Exception;
};
