#pragma once
#include "EditorFoldersFixture.h"

#include "controls/VuskDrawGrid.h"

#include <memory>

// The editor window whose grid handlers are called directly, on the columns of a grid of their own.
class EditorHandlersFixture : public EditorFoldersFixture {
protected:
    void SetUp() override
    {
        EditorFoldersFixture::SetUp();
        scratch = std::make_unique<TVuskDrawGrid>(nullptr);
    }
    void TearDown() override
    {
        scratch.reset();
        EditorFoldersFixture::TearDown();
    }

    // A column with this id of the scratch grid: the handlers only read the id.
    TVuskColumn* Column(int id)
    {
        if (TVuskColumn* column = scratch->FindColumnById(id))
            return column;
        TVuskColumn* column = scratch->Columns().Add();
        column->ColumnID = id;
        return column;
    }
    using TTextHandler = void (TfrmAppSetup::*)(QWidget*, TVuskColumn*, void*, QString&);
    QString Text(TTextHandler handler, int id, void* row)
    {
        QString value;
        (window.get()->*handler)(scratch.get(), Column(id), row, value);
        return value;
    }
    void SetReadOnly(bool readOnly)
    {
        sysDB->ReadOnly = readOnly;
        sysDB->Database->ReadOnly = readOnly;
    }

    std::unique_ptr<TVuskDrawGrid> scratch;
};
