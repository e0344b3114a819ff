#pragma once

// Makes the value editor frame the run that group implementations open with a value of their
// own; start-up calls it once.
void InstallParsValueEditor();
