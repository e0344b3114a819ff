// The configuration panel's buttons that carry the explorer's server connections to and from a
// connection settings file.
#include "app/mainwindow/MainForm.h"

#include "app/mainwindow/ConnectionSettingsExport.h"
#include "app/mainwindow/ConnectionSettingsImport.h"
#include "app/explorer/VuskTreeView.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int ExportCaptionText = 193;
constexpr int ImportCaptionText = 194;

// The button gets no caption here, only its text id in Tag. The owner widget deletes it.
QPushButton* MakeButton(QWidget* owner, const char* name, int textId)
{
    auto* button = new QPushButton(owner);
    button->setObjectName(QLatin1String(name));
    button->setProperty("Tag", textId);
    return button;
}

} // namespace

// Called by BuildConfigPage once panConfig exists and before the closing stretch, which puts both
// buttons right under the check boxes.
void TfrmMain::BuildConnectionSettingsButtons(QVBoxLayout* layout)
{
    btnExportConnectionSettings = MakeButton(panConfig, "btnExportConnectionSettings", ExportCaptionText);
    connect(btnExportConnectionSettings, &QPushButton::clicked, this, [this] { btnExportConnectionSettingsClick(); });
    layout->addWidget(btnExportConnectionSettings);
    btnImportConnectionSettings = MakeButton(panConfig, "btnImportConnectionSettings", ImportCaptionText);
    connect(btnImportConnectionSettings, &QPushButton::clicked, this, [this] { btnImportConnectionSettingsClick(); });
    layout->addWidget(btnImportConnectionSettings);
}

void TfrmMain::btnExportConnectionSettingsClick()
{
    // FormDestroy sets explorerTree to null as it deletes the tree; a click without a tree does
    // nothing.
    if (explorerTree)
        ExportConnectionSettings(explorerTree->Root());
}

void TfrmMain::btnImportConnectionSettingsClick()
{
    // Import gets the tree itself, where export needs only its root node.
    if (explorerTree)
        ImportConnectionSettings(explorerTree);
}
