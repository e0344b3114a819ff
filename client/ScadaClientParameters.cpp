#include "client/ScadaClientParameters.h"

#include "client/ClientCore.h"
#include "protocol/ResultCodes.h"

namespace {
constexpr std::int32_t JobFailedText = 990;
} // namespace

TScadaGroupsList* TScadaClientParameters::CreateGroupsList()
{
    return new TScadaGroupsList(this);
}

bool TScadaClientParameters::Reported(std::int32_t resultCode)
{
    if (resultCode == EC_OK)
        return true;
    QString codeText;
    ShowClientPopup(ClientText(JobFailedText) + QStringLiteral(" (") + ResultCodeText(resultCode, codeText) +
                        QStringLiteral(")"),
                    IClientCore::PopupError);
    return false;
}

bool TScadaClientParameters::CleanUpTerminalGroups(std::uint32_t terminal)
{
    return Reported(CleanUpGroupTable(terminal));
}

bool TScadaClientParameters::ExportTerminalMemory(std::uint32_t terminal, QIODevice* destination)
{
    return Reported(ReadTerminalMemory(terminal, destination));
}

bool TScadaClientParameters::EraseTerminalMemory(std::uint32_t terminal, bool onlyUsed, TTransferProgress progress,
                                                 std::uint16_t last, std::uint16_t first)
{
    return Reported(EraseTerminalRange(terminal, onlyUsed, std::move(progress), last, first));
}

bool TScadaClientParameters::ImportTerminalMemory(std::uint32_t terminal, QIODevice* source,
                                                  TTransferProgress progress)
{
    return Reported(WriteTerminalMemory(terminal, source, std::move(progress)));
}
