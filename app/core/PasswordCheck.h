#pragma once
#include <QString>

// Whether `entered` is the password that `stored` holds, as PasswordMatchesStored compares it.
// A hash is derived on a thread of its own while the main thread goes on handling events: a count
// of millions of iterations costs seconds, and meanwhile the station keeps drawing, ticking and
// talking to its servers. The window the check blocks stays disabled until the answer is in, so
// nothing the user does meanwhile acts on a result that is not there yet.
bool CheckPasswordAside(const QString& entered, const QString& stored);
