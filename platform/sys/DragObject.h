#pragma once

// What the source of an in-process drag hands over while the drag runs; the drag owns it and
// frees it when the drag ends. Kept free of widgets so that non-GUI parts can define their own.
namespace sys {

class TDragObject {
public:
    virtual ~TDragObject() = default;
};

} // namespace sys
