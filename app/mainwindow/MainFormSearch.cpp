// The explorer's search box: a grey placeholder while empty and unfocused; Enter, F3 and the
// down image find the next node whose caption holds the text, the up image the previous one.
#include "app/mainwindow/MainForm.h"

#include "app/core/VuskCore.h"
#include "app/explorer/VuskTreeView.h"
#include "controls/ControlColors.h"

#include <QApplication>
#include <QKeyEvent>
#include <QToolTip>
#include <QLabel>
#include <QLineEdit>

namespace {

constexpr int PlaceholderTextID = 202;
constexpr rtl::TColor PlaceholderColour = 0xC0C0C0;
constexpr rtl::TColor TypingColour = 0x212828;
constexpr rtl::TColor NotFoundColour = 0x8080FF;
constexpr int NotFoundTextID = 99510;

} // namespace

// Only the text colour of the field's present palette changes, so a background set by
// MarkSearchNotFound stays.
void TfrmMain::SetSearchPlaceholderColour(bool placeholder)
{
    QPalette palette = edtTreeSearch->palette();
    palette.setColor(QPalette::Text, bkv::controls::OpaqueColor(placeholder ? PlaceholderColour : TypingColour));
    edtTreeSearch->setPalette(palette);
}

// The placeholder is real text in the field and is recognised by comparison, ignoring case. Other
// text is kept when the user comes back to it.
void TfrmMain::edtTreeSearchEnter()
{
    if (edtTreeSearch->text().compare(VuskCore->GetText(PlaceholderTextID), Qt::CaseInsensitive) != 0)
        return;
    edtTreeSearch->clear();
    SetSearchPlaceholderColour(false);
}

void TfrmMain::edtTreeSearchExit()
{
    if (!edtTreeSearch->text().isEmpty())
        return;
    edtTreeSearch->setText(VuskCore->GetText(PlaceholderTextID));
    SetSearchPlaceholderColour(true);
}

void TfrmMain::edtTreeSearchKeyDown(QKeyEvent* event)
{
    // Passing the down image as the sender makes the search run forward.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        imgSearchDownClick(imgSearchDown);
}

// The sender only gives the direction: the down image searches forward, another sender backward.
// The search starts at the current node, or at the root when none is current.
void TfrmMain::imgSearchDownClick(QObject* sender)
{
    const QString text = edtTreeSearch->text();
    if (text.isEmpty() || !explorerTree)
        return;
    TBaseNode* start = TVuskTreeView::NodeOf(explorerTree->currentItem());
    if (!start)
        start = explorerTree->Root();
    if (!start)
        return;
    TBaseNode* found = explorerTree->FindNextNode(start, sender == imgSearchDown, text.toLower());
    MarkSearchNotFound(!found);
    if (!found)
        return;
    found->Select();
    // The parent's own flag is set even when it has no tree item to expand.
    if (TBaseNode* parent = found->Parent) {
        parent->Expanded = true;
        if (parent->Item)
            parent->Item->setExpanded(true);
    }
}

// To undo the mark, the background is taken from the application's palette, since the field's own
// still holds the not-found colour. The tip is popped up only over a visible field, one field
// height above it.
void TfrmMain::MarkSearchNotFound(bool notFound)
{
    QPalette palette = edtTreeSearch->palette();
    palette.setColor(QPalette::Base, notFound ? bkv::controls::OpaqueColor(NotFoundColour)
                                              : QApplication::palette(edtTreeSearch).color(QPalette::Base));
    edtTreeSearch->setPalette(palette);
    const QString hint = notFound ? VuskCore->GetText(NotFoundTextID) : QString();
    edtTreeSearch->setToolTip(hint);
    if (notFound && edtTreeSearch->isVisible())
        QToolTip::showText(edtTreeSearch->mapToGlobal(QPoint(0, -edtTreeSearch->height())), hint, edtTreeSearch);
    else
        QToolTip::hideText();
}

void TfrmMain::ForgetSearchText()
{
    // Must come first: edtTreeSearchExit leaves a field that holds text alone.
    edtTreeSearch->clear();
    MarkSearchNotFound(false);
    // Back to the placeholder even where the field keeps the focus.
    edtTreeSearchExit();
}
