/*
 * Builds one line of text from the connected session's terminals, keeping those that are allowed
 * and that the caller's test accepts.
 */
#include "defeditor/model/ConnectedTerminals.h"

#include "app/core/MainWindowLink.h"
#include "app/core/VuskCore.h"
#include "client/BaseDeviceData.h"
#include "client/ExBaseDevice.h"
#include "client/TerminalsList.h"
#include "client/VuskClient.h"

#include <QStringList>

QString ConnectedTerminalsLine(std::int32_t textID, const std::function<bool(const TExTerminalDevice&)>& picks)
{
    IMainWindowLink* link = MainWindowLink();
    TVuskClient* session = link ? link->ActiveConnection() : nullptr;
    if (!session || !session->IsConnected() || !session->Terminals)
        return {};
    QStringList names;
    const TTerminalsList& terminals = *session->Terminals;
    // `picks` is asked last, so it sees just allowed terminals whose data is present.
    for (int i = 0; i < terminals.Count(); ++i)
        if (const TExTerminalDevice* entry = terminals.EntryAt(i); entry && entry->GetData() &&
            terminals.IsTerminalAllowed(entry->GetData()->TerminalID) && picks(*entry))
            names << entry->GetData()->Name;
    if (names.isEmpty())
        return {};
    // The names go in after the count, so a %1 or %2 inside a terminal name is not taken for a
    // place marker.
    return QLatin1Char('\n') + CoreText(textID).arg(names.size()).arg(names.join(QStringLiteral(", ")));
}
