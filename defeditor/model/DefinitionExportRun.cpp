/*
 * Ties an export's progress display to the lifetime of one object: the constructor sets up cursor,
 * form and panel, and the destructor undoes them. In between, captions and main bar steps go
 * straight to the panel, while row steps are counted here and drawn only at intervals.
 */
#include "defeditor/model/DefinitionExportRun.h"

#include "app/core/MainWindowLink.h"
#include "app/core/ProgressPanel.h"
#include "app/core/VuskCore.h"

#include <QApplication>
#include <QWidget>

TDefinitionExportRun::TDefinitionExportRun() : mainForm(MainFormWidget())
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (mainForm) {
        // Remembered so that a form already disabled before the run stays disabled after it.
        mainFormWasEnabled = mainForm->isEnabled();
        mainForm->setEnabled(false);
        mainForm->repaint();
    }
    panel = std::make_unique<TVuskProgressPanel>(mainForm.data());
    panel->SetCaption(CoreText(ExportCaptionText));
    panel->SetSubCaption(CoreText(ExportLoadingText));
    panel->CenterInParent();
    panel->show();
}

TDefinitionExportRun::~TDefinitionExportRun()
{
    panel.reset();
    if (mainForm && mainFormWasEnabled)
        mainForm->setEnabled(true);
    // Pops only the constructor's cursor, so an override set before the run shows again.
    QApplication::restoreOverrideCursor();
}

void TDefinitionExportRun::SubCaption(const QString& text) const
{
    panel->SetSubCaption(text);
}

void TDefinitionExportRun::SubCaptionText(std::int32_t textID) const
{
    panel->SetSubCaption(CoreText(textID));
}

void TDefinitionExportRun::MainProgress(int position, int maximum) const
{
    panel->SetMainProgress(position, maximum);
}

void TDefinitionExportRun::StepMain() const
{
    panel->StepMain();
}

void TDefinitionExportRun::SubProgress(int maximum)
{
    subPosition = 0;
    subMaximum = maximum;
    panel->SetSubProgress(0, maximum);
    sinceShown.start();
}

void TDefinitionExportRun::SubStep()
{
    // With a maximum of 500, step 500 is drawn at once, step 499 only if 40 ms have passed since
    // the last drawing; with 0, no step is drawn.
    ++subPosition;
    // Rows nested in a table's rows step on past its count: the full bar is drawn once.
    if (subPosition > subMaximum)
        return;
    if (subPosition == subMaximum || sinceShown.elapsed() >= ShowEveryMs) {
        panel->SetSubPosition(subPosition);
        sinceShown.start();
    }
}

TSubProgressLine TDefinitionExportRun::SubLine()
{
    // The callbacks hold `this` and must not be called once the run is destroyed; the starting
    // position passed in is ignored, as SubProgress restarts at 0.
    return {[this](const QString& caption) { SubCaption(caption); },
            [this](int, int maximum) { SubProgress(maximum); }, [this] { SubStep(); }};
}
