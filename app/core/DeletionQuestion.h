#pragma once
#include <QString>

#include <cstdint>

// The one question a user's command asks before it deletes a stored record or file, here or on
// the server: Yes and No under the caption, with No the default, so that Return, Escape or
// closing the box keeps what was named. True only when Yes was picked. It is run as every prompt
// of the message dialogs is run, so tests answer it alike.
bool DeletionConfirmedText(std::int16_t captionTextId, const QString& question);

// The question of core text `questionTextId` with `name` for its first "%s1" (or "%s"), under
// the confirmation caption.
bool DeletionConfirmed(std::int32_t questionTextId, const QString& name);

// The text with `name` for its first "%s1" (or, without one, its first "%s"); the name put in is
// not searched again.
QString WithNameInserted(const QString& text, const QString& name);
