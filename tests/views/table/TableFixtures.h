/*
 * Shared ground for the table view's tests: a host panel that logs what the table sends, a fixture
 * that brings up a session with one table in that panel, and a variant whose plant has sub-groups.
 * SetUp waits until the table form and a first valid value have arrived before it makes the table,
 * and OpenTableForm then hands over the form and waits for the layout. Tests reach the table's
 * cells through Grid() and the plant's groups through Group(), so both need a completed SetUp, and
 * cells need an opened form.
 */
#pragma once
#include "tests/app/OperatorSessionFixtures.h"

#include "app/core/ViewOpenRecord.h"
#include "client/FormsList.h"
#include "client/GroupsPerFormExList.h"
#include "client/ImplScadaGroupsList.h"
#include "client/ParsPerFormExList.h"
#include "client/VuskClientTables.h"
#include "controls/GridVariants.h"
#include "gfx/BrakvelUIHost.h"
#include "views/table/FrameViewTable2.h"
#include "views/table/GridRowInfo.h"
#include "views/table/Table2ViewInfoItem.h"
#include "views/table/TableSubGrid.h"

// The first group column of the main grid.
constexpr int FirstGroupColumn = 3;

// The panel a table is hosted in: it records the numbered messages the table sends it.
class TRecordingPanel : public QWidget, public IMessageForm {
public:
    TRecordingPanel()
        : messages([this](unsigned m, sys::WParam w, sys::LParam l) -> sys::LResult {
              received.push_back(m);
              args.emplace_back(w, l);
              // For these two messages the first argument is the address of a rectangle. A copy
              // goes into rects during the call, so tests need not follow the address in args
              // after the sender has returned.
              if (m == sys::WM_APP + 520 || m == sys::WM_APP + 521)
                  rects.push_back(*reinterpret_cast<const rtl::TRect*>(w));
              return 0;
          })
    {
        resize(1200, 800);
    }
    sys::MessageTarget& Messages() override { return messages; }
    int Count(unsigned message) const { return static_cast<int>(std::count(received.begin(), received.end(), message)); }

    std::vector<unsigned> received;
    // The arguments of each message received, in the same order.
    std::vector<std::pair<sys::WParam, sys::LParam>> args;
    std::vector<rtl::TRect> rects;

private:
    // Declared last, so the vectors its handler writes to exist before it and are destroyed after
    // it.
    sys::MessageTarget messages;
};

// The operator's session with a table view in a recording panel.
class TableFixture : public OperatorSessionFixture {
protected:
    void SetUp() override
    {
        OperatorSessionFixture::SetUp();
        // A failed ASSERT in the base's SetUp only leaves that function, so the failure has to be
        // asked for here before the session is used.
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(WaitOnline([&] {
            return session->Tables->Forms->FindByID(fake::DemoInstallation::TableFormID) != nullptr;
        }));
        // The first complete value packet has come.
        ASSERT_TRUE(PumpUntil([&] {
            TImplScadaGroupItem* kas = Group(1, 1);
            const bkv::parvalue::TParValue3 value = kas ? kas->GetParValue(14) : bkv::parvalue::TParValue3{};
            return bkv::parvalue::TParValue3::is_valid(&value);
        }, 5000));
        table = new TFrameViewTable2(&panel);
    }
    void TearDown() override
    {
        // The table goes while the session and the panel still exist. Deleting null is harmless,
        // which covers a SetUp that stopped early and a test that deleted the table itself and
        // cleared the pointer.
        delete table;
        OperatorSessionFixture::TearDown();
    }

    // Hands the table the demo's table form and waits for its first complete layout.
    void OpenTableForm(int rows = 9)
    {
        TViewOpenRecord record;
        record.Session = session.get();
        record.Caption = QStringLiteral("Klimaat kas 1");
        record.FormRecord = static_cast<TFormsRecord*>(session->Tables->Forms->FindByID(fake::DemoInstallation::TableFormID));
        SendFormMessage(table, sys::WM_APP + 505, reinterpret_cast<sys::WParam>(&record), 0);
        // The count must match exactly: 9 rows for the plain form, 10 once a sub-group row is
        // added. A timeout prints the list counts and change flags that tell which part of the
        // fill is outstanding.
        ASSERT_TRUE(PumpUntil([&] { return !table->InitialFill() && table->RowList().Count() == rows; }, 5000))
            << table->RowList().Count() << " groups " << table->ViewInfo()->GroupsList->Count() << " pars "
            << table->ViewInfo()->ParsList->Count() << " shown " << table->ViewInfo()->ParsList->GetFilteredCount()
            << " changed " << table->ViewInfo()->GroupsChanged << table->ViewInfo()->ParsChanged << " loaded "
            << table->ViewInfo()->ParsList->RowsLoaded << " initial " << table->InitialFill();
    }
    bkv::controls::grids::TBrakvelListGrid* Grid() const { return table->Grid(); }
    QString CellText(int col, int row) const
    {
        QString text;
        rtl::TColor gradient = 0;
        table->GridGetBoundText(Grid(), Grid()->GetColumn(col), Grid()->GetRowObject(row), text, gradient);
        return text;
    }
    TImplScadaGroupItem* Group(std::uint32_t terminal, std::uint32_t id) const
    {
        TImplScadaGroupsList* list = session->ParametersClient->GetTerminalGroups(terminal);
        return list ? list->FindGroup(id) : nullptr;
    }
    QImage Picture(const char* name)
    {
        panel.show();
        table->setGeometry(0, 0, 900, 300);
        table->UIHost()->Repaint();
        const QImage image = table->grab().toImage();
        SavePicture(image, name);
        return image;
    }

    TRecordingPanel panel;
    TFrameViewTable2* table = nullptr;
};

// Terminal 1 gets three instances of the settings group under its first group and one under its
// second: the form's third column (terminal 2) has none.
class SubGroupTable : public TableFixture {
protected:
    void PreparePlant() override
    {
        using G = fake::DemoPlant::Group;
        // Gives groups 11, 12 and 13, named Sectie 1 to 3, with indexes 0, 4 and 8 and group 1 as
        // parent.
        for (std::uint32_t i = 0; i < 3; ++i)
            plant.Plant().AddGroup(G{1, 11 + i, fake::DemoPlant::SettingsGroup, 4 * i,
                                     QStringLiteral("Sectie %1").arg(i + 1), 1, 1});
        plant.Plant().AddGroup(G{1, 14, fake::DemoPlant::SettingsGroup, 0, QStringLiteral("Sectie B"), 2, 1});
    }
    void OpenWithSubGroups()
    {
        OpenTableForm(10);
        // Rows count from 0, so row 9 is the one that follows the form's nine parameter rows.
        groupRow = table->RowList().GetRow(9);
        ASSERT_EQ(groupRow->Kind, rkGroup);
        // Item 0 belongs to the first group column, whose group has the three instances.
        subGrid = groupRow->Groups->GetItem(0).SubGrid();
        ASSERT_NE(subGrid, nullptr);
    }
    void Toggle(TGridRowInfo* row, ui::TShiftState shift = {})
    {
        table->GridBtnClick(Grid(), row, 0, shift, TFrameViewTable2::ExpandButtonHit);
    }

    TGridRowInfo* groupRow = nullptr;
    TTableSubGrid* subGrid = nullptr;
};
