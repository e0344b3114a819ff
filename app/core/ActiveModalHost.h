#pragma once

// When the active window is the modal host form ("frmModal"), ends its modal loop with cancel so
// that a timed action can follow; true when it did.
bool CancelActiveModalHost();
