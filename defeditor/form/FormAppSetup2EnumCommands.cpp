// The commands that take enumeration lists out of use or bring them in as a whole: merging two
// lists, deleting the shown list, the clean-up of unused lists and the import of lists kept as
// memos. Each changes the file wholly or not at all.
#include "defeditor/form/FormAppSetup2.h"

#include "app/core/DeletionQuestion.h"
#include "app/core/MessageDialogs.h"
#include "app/core/VuskCore.h"
#include "controls/VuskComboBox.h"
#include "controls/VuskListBox.h"
#include "defeditor/form/AppSetupCodes.h"
#include "defeditor/model/EnumItemsInfoList.h"
#include "defeditor/model/EnumListChanges.h"
#include "localdb/EnumRecords.h"
#include "localdb/SysDB.h"
#include "platform/rtl/StringList.h"

#include <QLabel>

#include <exception>

namespace {

constexpr std::int32_t OldListLabelText = 2960;
constexpr std::int32_t NewListLabelText = 2961;
constexpr std::int32_t MergeListsCaptionText = 2962;
constexpr std::int32_t DeleteUsedListText = 2963;
constexpr std::int32_t DeleteListText = 2964;
constexpr int ListDropDownWidth = 360;

// Puts the reason of the failure into the shared message text; what() is read as UTF-8.
QString NotStored(const std::exception& error)
{
    return CoreText(ChangeNotStoredText).arg(QString::fromUtf8(error.what()));
}

} // namespace

void TfrmAppSetup::Lijstensamenvoegen1Click()
{
    if (RefuseReadOnlyDefinitions())
        return;
    labOldItem->setText(CoreText(OldListLabelText));
    labNewItem->setText(CoreText(NewListLabelText));
    for (TVuskComboBox* box : {cboMergeOld, cboMergeNew}) {
        box->DropDownWidth = ListDropDownWidth;
        box->SetItems(lstEnums->Items());
    }
    // The answer is kept and not acted on yet, because the boxes must be emptied after a cancel as
    // well.
    const bool ok = ShowMergeDialog(MergeListsCaptionText);
    const int oldIndex = cboMergeOld->GetItemIndex();
    const int newIndex = cboMergeNew->GetItemIndex();
    // The records are taken from the boxes before these are cleared, since the indexes mean
    // nothing afterwards. An index of -1, nothing chosen, becomes null and ends the merge below.
    auto* from = oldIndex >= 0 ? static_cast<TEnumRecord*>(cboMergeOld->Items().Objects(oldIndex)) : nullptr;
    auto* to = newIndex >= 0 ? static_cast<TEnumRecord*>(cboMergeNew->Items().Objects(newIndex)) : nullptr;
    cboMergeOld->Items().Clear();
    cboMergeNew->Items().Clear();
    // Both boxes hold the same items in the same order, so equal indexes mean that one list was
    // picked twice; merging it with itself is refused.
    if (!ok || !from || !to || oldIndex == newIndex)
        return;
    try {
        MergeEnumLists(*SysDB, from->ID, to->ID);
    } catch (const std::exception& error) {
        // Records in memory may no longer match the file after a failed merge, so the lists are
        // loaded again and the message is passed along.
        ReloadEnumListsAfterFailure(NotStored(error));
        return;
    }
    // The parameters of the old list now count for the other one, so the usage figures have to be
    // renewed.
    RecountEnumUsages();
}

void TfrmAppSetup::btnDeleteEnumClick()
{
    TEnumRecord* list = FEnumItemsInfoList->Enum;
    // The list is tested first, so that with no list shown the user gets no message about
    // read-only definitions.
    if (!list || RefuseReadOnlyDefinitions())
        return;
    // Counted now: a parameter given this list since it was shown would lose it unasked.
    RecountEnumUsages();
    // A list without a name is presented in the question by its items text.
    const QString name = list->Name.isEmpty() ? list->ItemsText : list->Name;
    const QStringList users = EnumListUsers(*SysDB, list->ID);
    const QString question = users.isEmpty() ? CoreText(DeleteListText).arg(name)
                                             : CoreText(DeleteUsedListText).arg(name, users.join(QStringLiteral(", ")));
    if (!DeletionConfirmedText(QuestionCaption, question))
        return;
    // The window lets go of the record while it still exists. It comes after the confirmation, so
    // a cancelled deletion leaves the page as it was.
    ForgetEnumLists({list});
    try {
        DeleteEnumList(*SysDB, list);
    } catch (const std::exception& error) {
        // The list was already forgotten by the window, so a failed deletion needs the reload to
        // bring it back on screen.
        ReloadEnumListsAfterFailure(NotStored(error));
        return;
    }
    FillEnumList();
    ShowCurrentEnumList();
}

void TfrmAppSetup::btnCleanUpClick()
{
    if (RefuseReadOnlyDefinitions())
        return;
    // The result is kept in one vector so that exactly the lists the window forgets are the ones
    // deleted. No question is asked.
    const std::vector<TEnumRecord*> unused = UnusedEnumLists(*SysDB);
    ForgetEnumLists(unused);
    try {
        DeleteEnumLists(*SysDB, unused);
    } catch (const std::exception& error) {
        ReloadEnumListsAfterFailure(NotStored(error));
        return;
    }
    FillEnumList();
    ShowCurrentEnumList();
}

void TfrmAppSetup::btnImportClick()
{
    if (RefuseReadOnlyDefinitions())
        return;
    try {
        ImportMemoEnumLists(*SysDB, *EditorTextList(0));
    } catch (const std::exception& error) {
        ReloadEnumListsAfterFailure(NotStored(error));
        return;
    }
    // Only the list of enumerations is filled again; unlike after a deletion, no shown list has
    // been taken away.
    FillEnumList();
}
