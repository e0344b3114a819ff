#pragma once

// Definitions are exported in the first language only: whether the user works in it.
bool EditingInFirstLanguage();
