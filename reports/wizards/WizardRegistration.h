#pragma once

// Registers the wizard host (view 3) and the pages built so far: new server (2), new report (6)
// and new form (10), with the further steps of new graph (201) and table (202) forms.
void RegisterWizardViews();
