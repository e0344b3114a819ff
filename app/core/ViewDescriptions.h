#pragma once
#include <cstdint>
#include <vector>

// What a described view is: a form (shown by number), a frame inside another view, or a component
// without a window of its own.
enum class TViewKind { Form, Frame, Component };

struct TDescribedView {
    std::int32_t ID = 0;
    TViewKind Kind = TViewKind::Form;
};

// The registry's fields of every known view (captions, glyphs, tree images, wizard lines) and an
// entry for every known control application. Fills only what a view's own registration left
// unset and never touches a class: it may run before or after the views register.
void RegisterViewDescriptions();
// Every view the program knows of, in id order; each must have its class registered.
std::vector<TDescribedView> DescribedViews();
// Every control application the program knows of; each must have its class registered.
std::vector<std::int32_t> DescribedApplications();
