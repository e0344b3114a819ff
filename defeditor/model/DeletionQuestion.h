#pragma once
#include <QString>

#include <cstdint>

// Asks the user, under the confirmation caption, the core text `questionTextId` with `name` for its
// "%s"; true when the answer is yes.
bool DeletionConfirmed(std::int32_t questionTextId, const QString& name);
