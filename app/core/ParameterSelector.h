#pragma once
#include <cstdint>
#include <vector>

class TDefParameter;
class TScadaGroupItem;
class TVuskClient;

// The parameter selector of the side panel (view 10000) as the views use it: they bind it to
// their session, move it to their terminal and group, and read its current rows. The selector's
// own library implements it; the views reach it through `GetParSelector` only.
class IParameterSelector {
public:
    static constexpr std::int32_t SelectorViewID = 10000;

    virtual ~IParameterSelector() = default;
    virtual void SetClient(TVuskClient* session) = 0;
    // False, with nothing changed, when no terminal or group row carries that number or id.
    virtual bool SelectTerminal(std::uint16_t terminal) = 0;
    virtual bool SelectScadaGroup(std::int32_t scadaGroupID) = 0;
    // The group of the current group row, or null.
    virtual TScadaGroupItem* CurrentScadaGroup() const = 0;
    // The definition of the current parameter row, or null.
    virtual const TDefParameter* CurrentParameter() const = 0;
    // The definitions of the selected parameter rows, in row order.
    virtual std::vector<const TDefParameter*> SelectedParameters() const = 0;
};

// The selector, made and shown in the main window's side panel on the first request; null
// without a main window or a registered selector.
IParameterSelector* GetParSelector();
