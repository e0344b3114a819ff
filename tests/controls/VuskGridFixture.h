/*
 * Gives the grid tests a TVuskDrawGrid bound to a list of plain row objects. Fill creates rows
 * through RowList::Make, which owns them, while the grid gets raw pointers from the list and asks
 * Text what a cell shows. RowList answers the edit protocol from switches a test sets and logs the
 * calls as strings. SetUp has to run before Fill in derived fixtures; list index 0 then lies on
 * grid row 1, below the header.
 */
#pragma once
#include "ControlsTestSupport.h"

#include "controls/VuskDrawGrid.h"
#include "controls/VuskDrawGridList.h"

#include <QKeyEvent>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// A row object of the tests: a key to sort by and a name to show.
struct RowItem {
    int key = 0;
    QString name;
};

// A row list that keeps its objects and records the protocol calls it answers.
class RowList : public TVuskDrawGridList {
public:
    // Empties the list while the objects still live, because owned is destroyed after this body
    // but before the base class.
    ~RowList() override { Clear(); }

    RowItem* Make(int key, const QString& name)
    {
        // An object stays here until the list dies, even when its entry is deleted, so pointers
        // held elsewhere remain valid.
        owned.push_back(std::make_unique<RowItem>(RowItem{key, name}));
        return owned.back().get();
    }
    RowItem* Item(int index) const { return static_cast<RowItem*>(Get(index)); }

    void CancelItem(void* item) override { Log("cancel", item); }
    bool EditItem(void* item) override
    {
        Log("edit", item);
        return true;
    }
    bool PostItem(void* item) override
    {
        Log("post", item);
        // Makes one chosen row fail to store; while refusePost is null, real rows pass.
        return item != refusePost;
    }
    bool DeleteItem(void* item) override
    {
        Log("delete", item);
        return allowDelete;
    }
    bool NewItem(bool append, int index) override
    {
        calls.push_back(append ? "new append" : "new insert");
        // Without addsItself the call reports success but adds no row.
        if (!addsItself)
            return true;
        RowItem* item = Make(0, QStringLiteral("new"));
        if (append)
            TVuskDrawGridList::Add(item);
        else
            Insert(index, item);
        return true;
    }

    std::vector<std::string> calls;
    void* refusePost = nullptr;
    bool allowDelete = true;
    bool addsItself = false;

private:
    void Log(const char* what, void* item)
    {
        const auto* row = static_cast<RowItem*>(item);
        calls.push_back(std::string(what) + " " + (row ? row->name.toStdString() : std::string("-")));
    }
    std::vector<std::unique_ptr<RowItem>> owned;
};

inline int CompareKeys(RowList*, void* a, void* b)
{
    // Fill numbers its rows 1, 2, 3 and so on, so the difference fits an int.
    return static_cast<RowItem*>(a)->key - static_cast<RowItem*>(b)->key;
}

// A grid of three columns (a fixed one, "Name" and "Key") over a row list.
class VuskGridFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        grid.setFrameShape(QFrame::NoFrame);
        grid.Columns().BeginUpdate();
        for (const char* caption : {"", "Name", "Key"}) {
            TVuskColumn* column = grid.Columns().Add();
            column->SetCaption(QString::fromLatin1(caption));
            column->SetWidth(60);
        }
        grid.Columns().EndUpdate();
        grid.Loaded();
        grid.OnGetBoundText = TVuskDrawGrid::TGetBoundEditEvent(this, &VuskGridFixture::Text);
        grid.resize(300, 200);
        grid.SetDataList(&list);
        grid.show();
        grid.activateWindow();
        grid.setFocus();
    }
    void TearDown() override { grid.SetDataList(nullptr); }

    void Fill(std::initializer_list<const char*> names)
    {
        list.BeginUpdate();
        int key = 0;
        for (const char* name : names)
            list.Add(list.Make(++key, QString::fromLatin1(name)));
        list.EndUpdate();
    }
    void Text(QWidget*, TVuskColumn* column, void* ptr, QString& value)
    {
        const auto* row = static_cast<RowItem*>(ptr);
        if (!row || !column)
            return;
        // Chosen by caption and not by position, so the text stays right after a column has been
        // moved.
        value = column->Caption() == QLatin1String("Key") ? QString::number(row->key) : row->name;
    }
    void Key(QWidget* target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {})
    {
        QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
        QApplication::sendEvent(target, &press);
    }
    QPoint CellCentre(int col, int row) const
    {
        const rtl::TRect r = grid.CellRect(col, row);
        return QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    }

    RowList list;
    // Declared after the list, so it is destroyed first.
    TVuskDrawGrid grid;
    CursorAt cursor;
};
