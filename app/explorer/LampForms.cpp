/*
 * Turns the layout tree of the lamp application into local forms and the explorer nodes that show
 * them. Each template is read, given a form with the next local ID, supplied with lists if it is a
 * table form, and hung below a folder or the host. The form comes first because its ID goes into
 * both the list records and the node's link. Row forms take the same path once per value found
 * among the terminal's groups.
 */
#include "app/explorer/LampForms.h"

#include "app/explorer/ExplorerCodes.h"
#include "app/explorer/LampFormLists.h"
#include "app/explorer/LampLayout.h"
#include "app/explorer/LampValues.h"
#include "app/explorer/NodeRecordClasses.h"
#include "app/explorer/NodeServer.h"
#include "client/FormsList.h"
#include "client/GroupsPerFormList.h"
#include "client/ParsPerFormList.h"
#include "client/ScadaClientParameters.h"
#include "client/ScadaGroupsList.h"
#include "client/VuskClient.h"
#include "foundation/NotificationList.h"
#include "model/KPTNode.h"

#include <map>

namespace {

constexpr std::uint16_t DesktopFormType = 6;
constexpr std::uint16_t TableFormType = 0;
// The lamp forms' own view, which no view registers: opening one shows nothing.
constexpr std::int32_t LampFormViewID = 101;
constexpr std::int32_t ServiceFolderTextID = 127;

// A new local form of the server node, kept in its local forms list.
TFormsRecord* AddLocalForm(TNodeServer& server, std::uint16_t formType, std::int32_t viewId, const QString& name)
{
    auto* form = new TFormsRecord();
    // Taking the ID also advances the server node's counter, so forms made one after another get
    // different IDs.
    form->ID = server.NextLocalFormID++;
    form->SetFormType(formType);
    form->ViewerID = viewId;
    form->Caption = name;
    server.LocalForms->Add(static_cast<rtl::TObject*>(form));
    return form;
}

// The group and parameter lists of a table form; without matching groups the form has neither.
void AttachLists(TNodeServer& server, TFormsRecord& form, const lamp::TFormTemplate& formTemplate,
                 std::int32_t rowValue, std::int32_t rowParameter, std::uint32_t terminal)
{
    std::unique_ptr<TGroupsPerFormList> groups =
        BuildGroupsPerForm(*server.Session(), formTemplate, form.ID, rowValue, rowParameter, terminal);
    if (!groups)
        return;
    // Built while the group list is still held here, because it is read from that list; only then
    // does the form receive both pointers.
    form.ParsPerForm = BuildParsPerForm(*server.Session(), form.ID, *groups).release();
    form.GroupsPerForm = groups.release();
}

// A form node below `parent` holding the form, appended to `parent`'s children.
void AddFormNode(TBaseNode* parent, TFormsRecord* form, const QString& caption)
{
    auto* node = new TNodeForm(parent);
    node->SetParent(parent);
    node->FormRecord = form;
    node->SetCaption(caption);
    node->SetLink(form->ID);
    parent->Children->InsertNode(node, nullptr);
}

} // namespace

void BuildRowForms(TNodeServer& server, const lamp::TFormTemplate& rows, TBaseNode* folder, std::uint32_t terminal)
{
    TScadaGroupsList* groups =
        server.Session()->ParametersClient ? server.Session()->ParametersClient->GetTerminalGroups(terminal) : nullptr;
    // The map gives the ascending row order, and try_emplace keeps the first group for a key.
    // Groups with values 2, 1 and 2 give rows 1 and 2, row 2 captioned from the first group of the
    // three.
    std::map<std::int32_t, TScadaGroupItem*> firstOfRow;
    // A missing group list or a negative split parameter leaves the map empty, so no row form is
    // made.
    for (std::int32_t i = 0; groups && rows.SplitParameter >= 0 && i < groups->Count(); ++i) {
        TScadaGroupItem* group = groups->GetGroup(i);
        if (const auto key = lamp::TruncatedValue(*group, static_cast<std::uint32_t>(rows.SplitParameter)))
            firstOfRow.try_emplace(*key, group);
    }
    for (const auto& [key, group] : firstOfRow) {
        // The form keeps the unexpanded caption template; only its node gets the caption expanded
        // for the row.
        TFormsRecord* form = AddLocalForm(server, TableFormType, LampFormViewID, rows.Caption);
        AttachLists(server, *form, rows, key, rows.SplitParameter, terminal);
        AddFormNode(folder, form, group->ExpandCaptionTemplate(rows.Caption));
    }
}

void BuildLampForms(TNodeServer& server, const TKPTNode& layout, TBaseNode* host, std::uint32_t terminal)
{
    // The steps below use the host and the session without further checks.
    if (!host || !server.Session())
        return;
    auto* serviceFolder = new TNodeNodeFolder(host);
    serviceFolder->SetParent(host);
    // Added to the service folder only when the layout has a row split.
    auto rowFolder = std::make_unique<TNodeNodeFolder>(host);
    // The pointer owns the folder until it is released into the service folder; if that does not
    // happen, the folder is freed on return.
    rowFolder->SetParent(host);

    if (const TKPTNode* dashboardNode = layout.FindChild(lamp::FormTemplateNode)) {
        const lamp::TFormTemplate dashboard = lamp::ReadFormTemplate(*dashboardNode);
        // The dashboard gets no group or parameter lists, unlike the table forms below.
        TFormsRecord* form = AddLocalForm(server, DesktopFormType, DesktopViewID, dashboard.Caption);
        AddFormNode(host, form, dashboard.Caption);
    }

    serviceFolder->SetCaptionTextID(ServiceFolderTextID);
    if (const TKPTNode* folder = layout.FindChild(lamp::FolderNode)) {
        for (const TKPTNode* child : folder->Children()) {
            if (child->ID == lamp::FormTemplateNode) {
                const lamp::TFormTemplate service = lamp::ReadFormTemplate(*child);
                TFormsRecord* form = AddLocalForm(server, TableFormType, LampFormViewID, service.Caption);
                // The row value 0 has no effect here, because NoRowParameter lets each group
                // through the row test.
                AttachLists(server, *form, service, 0, NoRowParameter, terminal);
                AddFormNode(serviceFolder, form, service.Caption);
            } else if (child->ID == lamp::RowSplitNode) {
                const lamp::TFormTemplate rows = lamp::ReadFormTemplate(*child);
                // Releasing the folder empties the pointer, so a second row split in the same
                // layout is skipped.
                if (!rowFolder)
                    continue;
                BuildRowForms(server, rows, rowFolder.get(), terminal);
                rowFolder->SetCaption(rows.FolderCaption);
                serviceFolder->Children->InsertNode(rowFolder.release(), nullptr);
            }
        }
    }
    // Inserted last, so the service folder stands after the dashboard. It is added even when it
    // has no children.
    host->Children->InsertNode(serviceFolder, nullptr);
}
