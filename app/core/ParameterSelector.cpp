/*
 * Asks the main form for the selector by message; the answer must carry a QObject pointer, and 0
 * gives null.
 */
#include "app/core/ParameterSelector.h"

#include "platform/sys/MainForm.h"

#include <QObject>

IParameterSelector* GetParSelector()
{
    sys::MessageTarget* main = sys::MainFormTarget();
    const sys::LResult answer = main ? main->SendMessage(sys::WM_APP + 422, IParameterSelector::SelectorViewID, 1) : 0;
    return dynamic_cast<IParameterSelector*>(reinterpret_cast<QObject*>(answer));
}
