#pragma once
#include <memory>

class QObject;
class TParameterDragObject;

// What a desktop asks of a table or graph frame when it copies the temporary desktop of nobody to
// the user who just logged in: the frame's parameters as a drag source (the table's rows, the
// graph's series), and for a graph, taking another frame's settings. Frames without it are
// skipped by the copy.
class IDesktopViewFrame {
public:
    virtual ~IDesktopViewFrame() = default;
    // Null when the frame shows no parameter.
    virtual std::unique_ptr<TParameterDragObject> ParametersAsDragSource() = 0;
    // Takes the settings of another frame of the same view; nothing by default.
    virtual void Assign(QObject* /*other*/) {}
};
