#include "defeditor/model/AppGroupDeletion.h"

#include "app/core/DeletionQuestion.h"
#include "app/core/MessageDialogs.h"
#include "app/core/VuskCore.h"
#include "defeditor/model/AppGroupsInfoList.h"
#include "defeditor/model/DefinitionsEditor.h"
#include "localdb/DefApplication.h"
#include "localdb/DefGroup.h"
#include "localdb/SysDB.h"

namespace {

constexpr std::int32_t GroupStillUsedText = 2843;
constexpr std::int32_t DeleteGroupQuestion = 2844;
constexpr std::int32_t DeleteFolderQuestion = 2905;
constexpr std::int16_t ConfirmCaption = 10113;

QString DeleteQuestion(const TDefAppGroup& record)
{
    switch (record.Type) {
    case 0:
    case 5:
        return CoreText(DeleteGroupQuestion).replace(QStringLiteral("%s"), record.Group ? record.Group->Caption : record.Caption);
    case 1:
        return CoreText(DeleteFolderQuestion).replace(QStringLiteral("%s"), record.Caption);
    default:
        return CoreText(DeleteGroupQuestion)
            .replace(QStringLiteral("%s"), record.EmbeddedApplication ? record.EmbeddedApplication->Caption : record.Caption);
    }
}

} // namespace

bool ConfirmDeleteAppGroup(IDefinitionsEditor* editor, TDefAppGroup* record, TAppGroupsInfoList* model)
{
    if (!editor || !record)
        return false;
    struct TFocusBack {
        IDefinitionsEditor* editor;
        ~TFocusBack() { editor->FocusAppGroupsGrid(); }
    } focusBack{editor};
    if (record->GroupVersion == 0 && record->FK_GroupID != 0 && editor->IsGroupInUse(record->FK_GroupID)) {
        ShowMessageText(CoreText(GroupStillUsedText));
        return false;
    }
    if (!DeletionConfirmedText(ConfirmCaption, DeleteQuestion(*record)))
        return false;
    auto erase = [record] { return SysDB->AppGroups->DeleteItem(record); };
    if (!model)
        return erase();
    model->BeginUpdate();
    bool deleted = false;
    try {
        // In version mode only the selected version's part goes; the parts before and after stay.
        deleted = editor->AllVersionsMode ? erase() : model->SplitAppGroupRow(record, true, erase);
    } catch (...) {
        model->EndUpdate();
        throw;
    }
    model->EndUpdate();
    return deleted;
}
