#pragma once
// The definitions editor's text and memo lists over a database, with no editor window behind
// them: for programs that import, export or edit definitions without opening the editor.
#include "defeditor/model/DefinitionsEditor.h"
#include "localdb/TableMemos.h"
#include "localdb/TableStrings.h"

#include <QWidget>

#include <array>
#include <cstdint>
#include <memory>

class TListsOnlyDefinitionsEditor : public IDefinitionsEditor {
public:
    // `withWindow`: a hidden widget stands in for the editor's window (an import shows its
    // messages over it).
    TListsOnlyDefinitionsEditor(db::TDatabase* database, std::int32_t languages, bool withWindow)
        : languages(languages), window(withWindow ? std::make_unique<QWidget>() : nullptr)
    {
        for (int slot = 0; slot < LanguageSlots; ++slot) {
            texts[slot] = std::make_unique<TTableStrings>(database);
            texts[slot]->Load();
            texts[slot]->SetLanguage(slot + 1);
            memos[slot] = std::make_unique<TTableMemos>(database);
            memos[slot]->Load();
            memos[slot]->SetLanguage(slot + 1);
        }
    }
    TTableStrings* EditorTextList(int slot) const override { return texts[slot].get(); }
    TTableMemos* EditorMemoList(int slot) const override { return memos[slot].get(); }
    std::int32_t EditorLanguageCount() const override { return languages; }
    TTableStrings* PrimaryTextList() const override { return texts[0].get(); }
    TTableStrings* SecondaryTextList() const override { return texts[1].get(); }
    void FocusAppGroupsGrid() override {}
    bool IsGroupInUse(std::int32_t) override { return false; }
    QWidget* EditorWindow() const override { return window.get(); }
    void RefillEditor() override {}

private:
    std::int32_t languages;
    std::array<std::unique_ptr<TTableStrings>, LanguageSlots> texts;
    std::array<std::unique_ptr<TTableMemos>, LanguageSlots> memos;
    std::unique_ptr<QWidget> window;
};
