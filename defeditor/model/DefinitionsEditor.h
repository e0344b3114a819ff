#pragma once
#include "defeditor/model/ImportIDList.h"

#include <cstdint>
#include <memory>

class QPoint;
class QWidget;
class TTableMemos;
class TTableStrings;
class TVuskProgressPanel;

// What the editor's data side uses of the editor window: its five language columns, each with a
// text list and a memo list bound to the column's language, and how many of them are shown.
class IDefinitionsEditor {
public:
    static constexpr int LanguageSlots = 5;

    virtual ~IDefinitionsEditor() = default;

    // Slot 0..4; never null while the window lives.
    virtual TTableStrings* EditorTextList(int slot) const = 0;
    virtual TTableMemos* EditorMemoList(int slot) const = 0;
    // 1 to 5.
    virtual std::int32_t EditorLanguageCount() const = 0;

    // What the versioned grids, the application-group commands and the manual pages use.
    // Set: every version listed and records edited in place; clear: only the selected version
    // listed, and an edit that concerns its range alone splits the record.
    bool AllVersionsMode = true;
    // The group ids this workstation may hand out (both ends included) and the last one handed
    // out while the window is open (0: none yet).
    std::int32_t GroupRangeBegin = 0;
    std::int32_t GroupRangeEnd = 0;
    std::int32_t LastGroupID = 0;
    // The text lists of the window's primary and secondary language; never null.
    virtual TTableStrings* PrimaryTextList() const = 0;
    virtual TTableStrings* SecondaryTextList() const = 0;
    // Gives the keyboard focus back to the application-groups grid.
    virtual void FocusAppGroupsGrid() = 0;
    // Whether another application still uses the group (its rows there that do not own it).
    virtual bool IsGroupInUse(std::int32_t groupID) = 0;
    // The state of a running import, reached by its steps: file EnumID and UnitID to local id,
    // and the progress panel it shows on the window (null outside an import).
    std::unique_ptr<TImportIDList> EnumIDMap;
    std::unique_ptr<TImportIDList> UnitIDMap;
    TVuskProgressPanel* CurrentProgressPanel = nullptr;

    // The window an import shows its progress panel on.
    virtual QWidget* EditorWindow() const = 0;
    // The definitions lists were loaded again from the file (an import was undone): grids fill
    // themselves anew, so that no model keeps a record that went.
    virtual void RefillEditor() = 0;

    // Set by the tree's nodes after each write; the window turns it into a definitions-changed
    // notice and clears it.
    bool DefinitionsChanged = false;
    // The language list in which the tree stores the captions of new groups and folders and from
    // which it reads folder captions.
    virtual TTableStrings* CurrentTextList() const { return EditorTextList(0); }
    // What becomes of a group dropped into another application: the window asks at the screen
    // point; None when the user cancelled.
    enum class TAfterDrop { None, Link, Move };
    virtual TAfterDrop ChooseAfterDrop(const QPoint& /*at*/) { return TAfterDrop::None; }
};
