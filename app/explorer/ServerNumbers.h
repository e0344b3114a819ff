#pragma once
#include <QString>

// The order of server key names in the connection lists: by number, where "LM" before a number
// names the user's key of a machine-wide server and sorts right after the plain number. Negative
// puts `s1` first; 0 also when either name holds no number.
int CompareServerNumbers(const QString& s1, const QString& s2);
