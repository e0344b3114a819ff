/*
 * Builds a ready-made editing grid whose log lets tests check which edit events fired, for which
 * row and in what order. The constructor fills rows with pointers into ids, gives the list to the
 * grid, wires the handlers and finally moves the focus to the grid. The row list and the handlers
 * point back into the fixture, so it must stay at its address while the grid is in use.
 */
#pragma once
#include "ControlHost.h"
#include "controls/BrakvelCustomGrid.h"

#include <QString>

#include <string>
#include <vector>

// A focused grid of 5 columns (one fixed) and 6 rows (one fixed) with a row object per data row,
// recording the edit events it fires as "Event:row" texts.
struct EditGrid {
    ControlHost f;
    bkv::controls::grids::TBrakvelCustomGrid* grid;
    std::vector<int> ids{1, 2, 3, 4, 5};
    std::vector<void*> rows;
    std::vector<std::string> log;
    // When true the post handler leaves handled false, though the Post entry is still logged.
    bool refusePost = false;
    bool allowInsert = true;

    EditGrid() : grid(new bkv::controls::grids::TBrakvelCustomGrid(f.root))
    {
        using namespace bkv::controls::grids;
        grid->SetHAlign(ui::alLeft);
        grid->SetVAlign(ui::alTop);
        grid->SetWidth(280);
        grid->SetHeight(140);
        grid->SetRowCount(6);
        for (int& id : ids)
            rows.push_back(&id);
        grid->RowList = &rows;
        grid->GridOptions.Include(ui::goEditing);
        // The unary plus turns the captureless lambda into a plain function pointer; the fixture
        // arrives as its first argument.
        grid->OnEdit = TEditEvent2(this, +[](EditGrid* g, rtl::TObject*, void* p) { g->Add("Edit", p); });
        grid->OnEditPost = TEditPostEvent2(this, +[](EditGrid* g, rtl::TObject*, bool& handled, void* p) {
            g->Add("Post", p);
            handled = !g->refusePost;
        });
        grid->OnAfterEditPost =
            TEditEvent2(this, +[](EditGrid* g, rtl::TObject*, void* p) { g->Add("AfterPost", p); });
        grid->OnEditCancel = TEditEvent2(this, +[](EditGrid* g, rtl::TObject*, void* p) { g->Add("Cancel", p); });
        grid->OnSetBoundEditText =
            TSetBoundEditEvent2(this, +[](EditGrid* g, rtl::TObject*, TBrakvelColumn* c, void* p, const QString& v) {
                int index = -1;
                c->GetGridIndex(index);
                // Column index, row id, then the text, as in "Set:2:3:abc".
                g->log.push_back("Set:" + std::to_string(index) + ":" + std::to_string(Id(p)) + ":" + v.toStdString());
            });
        grid->OnGetBoundEditText = TGetBoundTextEvent2(
            this, +[](EditGrid*, rtl::TObject*, TBrakvelColumn*, void* p, QString& v, rtl::TColor&) {
                v = QStringLiteral("v%1").arg(Id(p));
            });
        grid->OnBeforeMultiSetEditText =
            rtl::TNotifyEvent(this, +[](EditGrid* g, rtl::TObject*) { g->log.push_back("Before"); });
        grid->OnAfterMultiSetEditText =
            rtl::TNotifyEvent(this, +[](EditGrid* g, rtl::TObject*) { g->log.push_back("After"); });
        f.host->setFocus();
        grid->SetFocus();
    }
    // Ids start at 1, so a 0 in the log means that no row object was passed.
    static int Id(void* p) { return p ? *static_cast<int*>(p) : 0; }
    void Add(const char* name, void* p) { log.push_back(std::string(name) + ":" + std::to_string(Id(p))); }
    // A key pressed while the host window has the keyboard.
    void HostKey(int key, Qt::KeyboardModifiers m = Qt::NoModifier, const QString& text = {})
    {
        ControlHost::Key(f.host.get(), key, m, text);
    }
    // The centre of a cell in host points (64 x 17 cells with 1-pixel lines).
    static QPoint At(int col, int row) { return {col * 65 + 32, row * 18 + 8}; }
};
