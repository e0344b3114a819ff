#pragma once
#include "model/ParValue3.h"

class TDefParameter;

// What the group model asks of the local definitions database about values: the conversion of a
// value to the raw form its definition's Typedef gives it. The database registers itself as the
// provider, as it does for the definitions services.
class TDefinitionValueServices {
public:
    virtual ~TDefinitionValueServices() = default;
    virtual std::int64_t ValueToRaw(const TDefParameter& def, const bkv::parvalue::TParValue3& value) const = 0;
};

void SetDefinitionValueServices(const TDefinitionValueServices* services);
const TDefinitionValueServices* DefinitionValueServices();

// Without a provider: the value's own integer form.
std::int64_t ValueToRaw(const TDefParameter& def, const bkv::parvalue::TParValue3& value);
