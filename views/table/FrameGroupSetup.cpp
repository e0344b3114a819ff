// The group set-up panel: the original name and the user's title of the group column (or
// sub-grid column) being set up.
#include "views/table/FrameViewTable2.h"

#include "client/GroupsPerFormExList.h"
#include "client/ImplScadaGroupItem.h"
#include "controls/GridVariants.h"
#include "views/table/TableSubGrid.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

// Fills the group set-up panel from the given cell, keeping the panel disabled while its fields
// change; a null cell or grid leaves it untouched. For the main grid both texts come from the
// cell's group record. For a sub-grid they come from the group and from the column named by
// FSetupGroupGrid and FSetupGroupCol, which must therefore be set before the call.
void TFrameViewTable2::UpdateGroupSetupPanel(const TCellInfo* cell, const void* grid)
{
    if (!cell || !grid)
        return;
    panSetupGroup->setEnabled(false);
    if (TGroupPerFormRecordEx* record = cell->GroupRecord) {
        chkAutoColWidth->setVisible(FSetupGroupGrid == FGrid);
        if (grid == FGrid) {
            labOrgGroupName->setText(record->GroupCaption);
            txtGroupTitle->setText(record->Caption);
        } else {
            chkAutoColWidth->setChecked(false);
            TImplScadaGroupItem* group = CellGroup(*cell);
            if (FSetupGroupGrid && group) {
                const QString caption = group->GetCaption();
                labOrgGroupName->setText(caption);
                txtGroupTitle->clear();
                // The title stays empty while the column still bears the group's own caption, so
                // text here means a differing title.
                const auto* column = FSetupGroupGrid->GetColumn(FSetupGroupCol);
                if (column && column->Caption() != caption)
                    txtGroupTitle->setText(column->Caption());
            }
        }
    }
    panSetupGroup->setEnabled(true);
}
