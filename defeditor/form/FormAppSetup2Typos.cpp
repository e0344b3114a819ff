/*
 * Corrects known typos in the stored texts of two languages inside one savepoint, and connects the
 * menu commands that start this and two other bulk jobs. Both language passes share one typo list,
 * which has to be filled for a language before its pass, since the pass applies whatever pairs the
 * list holds. Failures travel up as exceptions: they leave the savepoint uncommitted and end as an
 * error box when the menu started the run.
 */
#include "defeditor/form/FormAppSetup2.h"

#include "app/core/MainWindowLink.h"
#include "app/core/MessageDialogs.h"
#include "app/core/PopupMessages.h"
#include "app/core/ProgressPanel.h"
#include "app/core/VuskCore.h"
#include "defeditor/model/KnownTypos.h"
#include "defeditor/model/TypoCorrection.h"
#include "defeditor/model/TypoList.h"
#include "foundation/TimeUtils.h"
#include "localdb/SysDB.h"
#include "localdb/TableStrings.h"
#include "platform/db/Database.h"
#include "platform/db/Savepoint.h"

#include <QAction>
#include <QMenu>

#include <memory>
#include <stdexcept>
#include <vector>

namespace {

constexpr std::int32_t TextNotStored = 98800;

} // namespace

// Exceptions stop here, because Qt does not support them passing through its signal delivery. By
// the time the box appears, CorrectTypos has unwound and the main window is enabled again.
void TfrmAppSetup::mnuCorrectTyposClick()
{
    try {
        CorrectTypos();
    } catch (const std::exception& error) {
        ShowErrorBox(QString::fromUtf8(error.what()));
    }
}

void TfrmAppSetup::CorrectTypos(TTypoCount count)
{
    QWidget* main = MainFormWidget();
    auto panel = std::make_unique<TVuskProgressPanel>(main ? main : this);
    CurrentProgressPanel = panel.get();
    // Undoes the window state on a throw as well. It is declared after the panel, so during
    // unwinding the shared pointer is cleared before the panel it points to is destroyed.
    struct Release {
        TfrmAppSetup& window;
        QWidget* main;
        ~Release()
        {
            if (main)
                main->setEnabled(true);
            window.CurrentProgressPanel = nullptr;
        }
    } release{*this, main};
    // The bars let events through while the transaction is open: no input may reach the program.
    if (main)
        main->setEnabled(false);
    panel->SetCaption(CoreText(2984));
    panel->SetSubCaption(CoreText(80));
    panel->CenterInParent();
    panel->show();
    panel->SetMainProgress(0, 2);
    panel->StepMain();

    // Both languages change together or not at all.
    db::TSavepoint savepoint(*SysDB->Database);
    FillDutchTypoList(*FTypoList);
    // The count is read after the list is filled, because the pass steps this bar once for each
    // pair.
    panel->SetSubProgress(0, FTypoList->Count());
    const std::int32_t dutch = CorrectTyposOfLanguage(1);
    panel->StepMain();
    FillEnglishTypoList(*FTypoList);
    panel->SetSubCaption(CoreText(81));
    panel->SetSubProgress(0, FTypoList->Count());
    const std::int32_t english = CorrectTyposOfLanguage(2);
    savepoint.Commit();
    panel.reset();
    // A run that corrected nothing is reported only when the caller asked to be told. With 3 Dutch
    // and 2 English corrections the message shows 5 in either case.
    if (count == TTypoCount::Told || dutch + english > 0)
        ShowPopupMessage(QStringLiteral("Typos gecorrigeerd: %1").arg(dutch + english), 1, {});
}

// Returns the number of corrections, not of texts: a text changed by two pairs counts twice.
// Without a list for the language it changes nothing and returns 0, yet still steps the bar.
std::int32_t TfrmAppSetup::CorrectTyposOfLanguage(std::int32_t language)
{
    TTableStrings* list = nullptr;
    for (const auto& slot : textLists)
        if (slot && slot->Language == language) {
            list = slot.get();
            break;
        }
    // Records, lowered texts, sketches and kept flags run parallel: index i means the same text in
    // all four.
    std::vector<TStringRecord*> records;
    std::vector<QByteArray> lowered;
    if (list) {
        records.reserve(static_cast<std::size_t>(list->Count()));
        for (int i = 0; i < list->Count(); ++i)
            records.push_back(static_cast<TStringRecord*>(list->Get(i)));
        lowered.reserve(records.size());
        for (const TStringRecord* record : records)
            lowered.push_back(AsciiLowerCase(record->Text));
    }
    std::vector<std::uint64_t> sketches;
    sketches.reserve(lowered.size());
    for (const QByteArray& lower : lowered)
        sketches.push_back(BytePairSketch(lower));
    std::vector<bool> kept(records.size(), false);
    db::TDatabase& database = *SysDB->Database;
    std::int32_t changed = 0;
    for (int p = 0; p < FTypoList->Count(); ++p) {
        const TTypoPair& pair = FTypoList->Get(p);
        const std::uint64_t wanted = BytePairSketch(pair.Wrong.toUtf8());
        for (std::size_t i = 0; i < records.size(); ++i) {
            // A cheap filter ahead of the real search: a text lacking any bit of the wrong
            // spelling's sketch cannot contain it. For wanted 0110, a sketch of 0100 is skipped
            // and 1110 goes on to CorrectStoredText, which decides.
            if ((sketches[i] & wanted) != wanted)
                continue;
            TStringRecord* record = records[i];
            const QByteArray before = record->Text;
            const rtl::TDateTime stampBefore = record->Stamp;
            if (!CorrectStoredText(record->Text, lowered[i], pair))
                continue;
            // The first change of a text in this run remembers the text as it was, for the case
            // that the run's transaction is rolled back.
            if (!kept[i]) {
                kept[i] = true;
                // The callback holds the bare record pointer, so the record has to outlive the
                // transaction.
                database.WhenRolledBack([record, before, stampBefore] {
                    record->Text = before;
                    record->Stamp = stampBefore;
                });
            }
            record->Stamp = NowUniversal();
            if (!list->SaveRecord(record)) {
                // This takes back the current pair only. If a text went from A to B and saving C
                // fails, it returns to B here, and the rollback callback then restores A.
                record->Text = before;
                record->Stamp = stampBefore;
                throw std::runtime_error(CoreText(TextNotStored).arg(record->ID).toStdString());
            }
            // Later pairs must be tested against the corrected text; the old sketch could filter
            // out a match that the correction created.
            sketches[i] = BytePairSketch(lowered[i]);
            ++changed;
        }
        if (CurrentProgressPanel)
            CurrentProgressPanel->StepSub();
    }
    return changed;
}

void TfrmAppSetup::ConnectBulkCommands()
{
    QObject::connect(mnuCorrectTypos, &QAction::triggered, this, [this] { mnuCorrectTyposClick(); });
    // These two items are looked up by object name, and one that is not found is passed over, so
    // renaming an item silently disconnects its command.
    if (auto* item = mnuEdit->findChild<QAction*>(QStringLiteral("mnuMoveParameters")))
        QObject::connect(item, &QAction::triggered, this, [this] { mnuMoveParametersClick(); });
    if (auto* item = submnuVersions->findChild<QAction*>(QStringLiteral("Versiesopschonen1")))
        QObject::connect(item, &QAction::triggered, this, [this] { Versiesopschonen1Click(); });
}
