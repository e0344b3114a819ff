#pragma once

// Registers the definitions editor window as view 22 and the node kinds its tree lets the user
// make: applications (63), devices (61), groups (64) and folders (65). Run once at start-up.
void RegisterAppSetupKinds();
