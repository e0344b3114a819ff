/*
 * Supports two kinds of set-up page tests: row rules checked on hand-made definitions and rows,
 * and the real page on the demo installation. The free functions fill a TScadaGroupsInfoList
 * directly, with no server involved. In the fixture, PageOf logs in, opens the window and selects
 * a terminal, and so sets the session and window the tests go on using. The static helpers then
 * look up rows, list items and cell texts by id or text rather than by position.
 */
#pragma once
// The application set-up page as the engineer reaches it on the demo installation, and rows made
// here over free-standing groups.
#include "SystemSetupFixture.h"

#include "app/core/MessageDialogs.h"
#include "app/core/SettingsRegistry.h"
#include "client/ScadaClientParameters.h"
#include "client/ScadaGroupsList.h"
#include "app/core/EventChannels.h"
#include "app/core/VuskCore.h"
#include "controls/TaskItems.h"
#include "controls/VuskColumn.h"
#include "controls/VuskGridInplaceEdit.h"
#include "controls/VuskPopupListBox.h"
#include "devices/AppGroupListBox.h"
#include "devices/AppGroupOrder.h"
#include "devices/FrameDeviceAppSetup.h"
#include "devices/ScadaGroupsGrid.h"
#include "devices/ScadaGroupsInfoList.h"
#include "localdb/DefAppGroup.h"
#include "foundation/GlobalDataList.h"
#include "localdb/DefApplication.h"
#include "model/KPTObject.h"
#include "platform/rtl/Variant.h"
#include "protocol/PayloadBytes.h"

#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>

#include <gtest/gtest.h>

constexpr std::uint32_t ScreenDefinition = 3001;
constexpr std::uint32_t ModuleDefinition = 3002;
// Ids for FindColumnById, not positions; SetCol needs IndexOfVisibleColumnId.
constexpr int TextColumn = 2;
constexpr int OffsetColumn = 4;
constexpr int IdColumn = 1;

// A definition of offset 100, 10 parameters an instance and 4 instances.
inline TDefAppGroup* NewDefinition(std::uint32_t id, std::uint16_t parCount = 10)
{
    auto* definition = new TDefAppGroup;
    definition->FK_GroupID = static_cast<std::int32_t>(id);
    // The four blocks start at 100, 110, 120 and 130, so 105 is off a block start and 140 is out
    // of range. With parCount 0 there are no blocks and only offsets below 100 are out of range.
    definition->Offset = 100;
    definition->ParCount = parCount;
    definition->MaxCount = 4;
    return definition;
}

// A group row over a free-standing group bound to `definition`; the row owns the group.
inline TScadaGroupRow* AddGroupRow(TScadaGroupsInfoList& rows, TDefAppGroup* definition, std::uint32_t id,
                            std::uint16_t offset, const QString& label = {}, std::int32_t section = 0)
{
    auto* group = new TScadaGroupItem(nullptr);
    group->ID = static_cast<std::int32_t>(id);
    // Conflicts are sought among groups of one definition id: two rows of definition 7 at 110
    // clash, one of definition 8 there does not.
    group->GroupDefID = static_cast<std::uint32_t>(definition->FK_GroupID);
    group->SetAppGroup(definition);
    group->ParListOffset = offset;
    group->Label = label;
    auto* row = new TScadaGroupRow;
    row->Item = group->AddRef();
    row->Section = section;
    rows.Add(row);
    return row;
}

inline TScadaGroupRow* AddHeaderRow(TScadaGroupsInfoList& rows, std::int32_t section)
{
    auto* row = new TScadaGroupRow;
    row->Kind = TScadaGroupRow::ApplicationRow;
    row->Section = section;
    rows.Add(row);
    return row;
}

// The ids of the rows in list order, 0 for a header.
inline std::vector<std::uint32_t> RowIds(const TScadaGroupsInfoList& rows)
{
    // A new group not yet stored has id 0 as well, so 0 marks a header only in lists of numbered
    // groups.
    std::vector<std::uint32_t> ids;
    for (int i = 0; i < rows.Count(); ++i)
        ids.push_back(rows.GetRow(i)->IsGroup() ? rows.GetRow(i)->Group()->GroupID() : 0);
    return ids;
}

class DeviceAppSetup : public SystemSetupFixture {
protected:
    using SystemSetupFixture::SystemSetupFixture;

    void TearDown() override
    {
        // A runner may capture the fixture or locals of the finished test, so it goes before the
        // base tears down.
        SetDialogRunner({});
        SystemSetupFixture::TearDown();
    }
    // The page of terminal `number` as the engineer reaches it, once it shows the groups.
    TfrmDeviceAppSetup* PageOf(std::uint16_t number, const QString& user = QStringLiteral("service"))
    {
        session = LoggedInAsService(user);
        if (!session)
            return nullptr;
        window = OpenFromServerNode();
        if (!window)
            return nullptr;
        Select(TerminalNode(number));
        auto* page = dynamic_cast<TfrmDeviceAppSetup*>(window->FPageAppSetup);
        // Group 24 is listed without unfolding a section. The wait's outcome is not checked, so
        // tests still assert the rows they need.
        PumpUntil([&] { return page && Row(page, 24) != nullptr; }, 10000);
        return page;
    }
    static TScadaGroupRow* Row(TfrmDeviceAppSetup* page, std::uint32_t id)
    {
        // Groups of a folded section are not in the list: 50 and 51 give null until section 1 is
        // unfolded.
        for (int i = 0; i < page->FScadaGroups->Count(); ++i)
            if (TScadaGroupRow* row = page->FScadaGroups->GetRow(i); row->IsGroup() && row->Group()->GroupID() == id)
                return row;
        return nullptr;
    }
    static TScadaGroupRow* Header(TfrmDeviceAppSetup* page, std::int32_t section)
    {
        for (int i = 0; i < page->FScadaGroups->Count(); ++i)
            if (TScadaGroupRow* row = page->FScadaGroups->GetRow(i); !row->IsGroup() && row->Section == section)
                return row;
        return nullptr;
    }
    static int ItemIndex(TfrmDeviceAppSetup* page, const QString& text)
    {
        // The item strings hold level letters such as "A" and "B", so the shown text has to come
        // from the page.
        for (int i = 0; i < page->lstAppGroups->Items().Count(); ++i)
            if (page->GetAppGroupText(page->lstAppGroups->Items().Objects(i)) == text)
                return i;
        return -1;
    }
    static QString CellText(TfrmDeviceAppSetup* page, TScadaGroupRow* row, int columnId)
    {
        // Stays empty when the handler writes nothing, as for a header.
        QString text;
        page->grdScadaGroupsGetBoundText(nullptr, page->grdScadaGroups->FindColumnById(columnId), row, text);
        return text;
    }
    // Unfolds the section of the sun screens as the engineer clicks its expander.
    static void Unfold(TfrmDeviceAppSetup* page, std::int32_t section)
    {
        TScadaGroupRow* header = Header(page, section);
        ASSERT_NE(header, nullptr);
        // The click toggles, and the page remembers unfolded sections, so clicking an open one
        // would fold it.
        if (!header->Expanded)
            page->grdScadaGroupsBtnClick(nullptr, header, 5);
    }
    // Message boxes are answered with OK and their texts kept.
    void KeepMessages()
    {
        SetDialogRunner([this](QDialog& dialog) {
            // Other dialogs get OK too but leave no text.
            if (auto* box = qobject_cast<QMessageBox*>(&dialog))
                messages.push_back(box->text());
            return mrOk;
        });
    }
    // Code 10 carries several commands: payload byte 8 is 10 for a table read and 11 for the
    // clean-up.
    std::vector<fake::Frame> Requests(std::uint8_t code) const { return server.ReceivedWith('P', code); }

    TVuskClient* session = nullptr;
    TfrmSystemSetup2* window = nullptr;
    std::vector<QString> messages;
};
