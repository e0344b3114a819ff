#pragma once
#include "defeditor/model/ExportCopier.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QString>

#include <memory>

class QWidget;
class TVuskProgressPanel;

// The frame of one export of definitions: the hourglass and the main form disabled while it runs,
// and a progress panel on the main form captioned "Export" over "Loading". Everything is put back
// however the export ends.
class TDefinitionExportRun {
public:
    TDefinitionExportRun();
    ~TDefinitionExportRun();
    TDefinitionExportRun(const TDefinitionExportRun&) = delete;
    TDefinitionExportRun& operator=(const TDefinitionExportRun&) = delete;

    TVuskProgressPanel& Panel() const { return *panel; }
    void SubCaption(const QString& text) const;
    void SubCaptionText(std::int32_t textID) const;
    void MainProgress(int position, int maximum) const;
    void StepMain() const;
    // The sub bar over the rows of one table: drawn every few hundredths of a second and at its
    // end, so that a large table is not slowed down by its bar.
    void SubProgress(int maximum);
    void SubStep();
    // The sub line as the copies of an export database report on it.
    TSubProgressLine SubLine();

private:
    static constexpr int ShowEveryMs = 40;

    QPointer<QWidget> mainForm;
    bool mainFormWasEnabled = false;
    std::unique_ptr<TVuskProgressPanel> panel;
    int subPosition = 0;
    int subMaximum = 0;
    QElapsedTimer sinceShown;
};

// The texts of an export: "Export", "Loading", "Start".
constexpr std::int32_t ExportCaptionText = 2920;
constexpr std::int32_t ExportLoadingText = 2914;
constexpr std::int32_t ExportStartText = 2921;
