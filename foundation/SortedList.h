#pragma once
#include "foundation/IndexViews.h"

// A plain pointer list without observers, kept sorted by its virtual `Compare`, with the views
// and searches of the ordered lists. It owns nothing: a subclass frees its records in its own
// `Notify` and calls `Clear` in its own destructor.
class TSortedList : public TIndexViews<rtl::TList> {
public:
    // Refills from any pointer list in sorted order; another source raises `EConvertError`.
    virtual void Assign(rtl::TObject* source);
};
