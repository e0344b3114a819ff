// The parameter memory pages of the server panel: backup, restore and erase of a terminal's
// parameter memory, and the point-in-time restore from the server's logged values.
// First: the session's headers take names that Qt's keyword macros would replace.
#include "client/VuskClient.h"

#include "sessionui/PanelCanServer.h"

#include "app/core/VuskCore.h"
#include "client/ExBaseDevice.h"
#include "client/ScadaClientParameters.h"
#include "client/TerminalDeviceData.h"
#include "client/TerminalsList.h"
#include "sessionui/PanelCanServerHost.h"
#include "sessionui/PanelCanServerParts.h"
#include "sessionui/PanelWidgets.h"
#include "sessionui/TerminalDrawing.h"
#include "sessionui/TerminalListBox.h"
#include "foundation/TimeUtils.h"
#include "platform/sys/AtomicFile.h"
#include "protocol/PayloadBytes.h"

#include <algorithm>

#include <QBuffer>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTimeEdit>
#include <QToolButton>

using namespace panelparts;

namespace {

// This is the highest number the two range boxes accept until a terminal is picked;
// SelectMemoryTerminal then puts that terminal's own limit in its place.
constexpr int DefaultPnLimit = 16383;
// The progress bar counts in thousandths, whatever the size of the transfer.
constexpr int ProgressScale = 1000;
// Restore and erase overwrite a terminal's memory: only users from this session level on.
constexpr std::int32_t OverwriteLevel = 30;
constexpr std::int32_t OverwriteRefusedText = 1643;
// The owner may read and write the file, and others may only read it.
constexpr mode_t BackupFileMode = 0644;
// The actions fill in the places %s1, %s2 and %s3 of these texts themselves. A changed text has to
// keep the order its action uses: here %s1 is the terminal and %s2 the file.
constexpr std::int32_t RestoreQuestionText = 1649;
constexpr std::int32_t BackupWrittenText = 1650;
constexpr std::int32_t MemoryRestoredText = 1651;
constexpr std::int32_t MemoryClearedText = 1652;
constexpr std::int32_t ActionFailedText = 1653;
constexpr std::int32_t JobFailedText = 990;
constexpr std::int32_t NoSuchFileText = 1654;
constexpr std::int32_t NoFileNamedText = 1655;
constexpr std::int32_t OtherSizeQuestionText = 1656;
// Wide enough for a path of a few folders.
constexpr int FilePathCharacters = 32;
constexpr int TerminalNameCharacters = 28;
constexpr int OutcomeLines = 5;

// A file name typed without a folder is resolved against this folder by MemoryFilePath.
QDir BackupFolder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
}

QString DefaultExportFile()
{
    return BackupFolder().filePath(QStringLiteral("mem.buf"));
}

// The mark starts hidden; cmdStartClick hides both marks at each start and shows the one that fits
// when the action ends.
QLabel* OutcomeMark(QWidget* parent, const QString& mark, const char* colour)
{
    auto* label = new QLabel(mark, parent);
    QFont font = label->font();
    font.setPixelSize(33);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(QLatin1String(colour)));
    label->hide();
    return label;
}

} // namespace

void TPanelCanServer::BuildExportPage()
{
    tabExport = new QWidget;
    PropPages->addTab(tabExport, QString());
    auto* grid = new QGridLayout(tabExport);
    lstTerminals = new TTerminalListBox(tabExport);
    lstTerminals->OnClick = [this] { lstTerminalsClick(); };
    lab1602 = Caption(tabExport, 1602);
    lab1603 = Caption(tabExport, 1603);
    lab1604 = Caption(tabExport, 1604);
    chkExport = Tagged(new QRadioButton(tabExport), 1608);
    chkImport = Tagged(new QRadioButton(tabExport), 1609);
    chkEmpty = Tagged(new QRadioButton(tabExport), 1612);
    // A change of choice makes toggled fire twice, once for the button that goes off and once for
    // the one that goes on. Only the second may switch the page, or it would be laid out twice per
    // click.
    for (QRadioButton* choice : {chkExport, chkImport, chkEmpty})
        connect(choice, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                chkExportClick();
        });
    imgDirection = new QLabel(tabExport);
    imgDirection->setFixedSize(48, 48);
    lab1613 = Caption(tabExport, 1613);
    txtExportFile = new QLineEdit(tabExport);
    txtExportFile->setMinimumWidth(txtExportFile->fontMetrics().averageCharWidth() * FilePathCharacters);
    // The connection is made before the default path is set below, so that this first path gets
    // its tooltip as well.
    connect(txtExportFile, &QLineEdit::textChanged, txtExportFile, [edit = txtExportFile](const QString& text) {
        edit->setToolTip(text);
        // A path too long for the edit shows its file name and the folders nearest to it.
        if (!edit->hasFocus())
            edit->end(false);
    });
    txtExportFile->setText(DefaultExportFile());
    cmdExplore = new QToolButton(tabExport);
    cmdExplore->setText(QStringLiteral("..."));
    connect(cmdExplore, &QToolButton::clicked, this, [this] { cmdExploreClick(); });
    lab1618 = Caption(tabExport, 1618);
    lab1610 = Caption(tabExport, 1610);
    lab1611 = Caption(tabExport, 1611);
    txtStartPN = new QLineEdit(QStringLiteral("0"), tabExport);
    txtEndPN = new QLineEdit(QString::number(DefaultPnLimit), tabExport);
    UpDownStartPN = new QSpinBox(tabExport);
    UpDownEndPN = new QSpinBox(tabExport);
    // The arrows write into the edit, but a number typed into the edit does not move the arrows.
    // EraseMemory therefore reads the edits first. The start values, 0 and 16383, are set before
    // the connection is made and match the texts the edits were built with.
    for (auto [edit, upDown, position] : {std::tuple{txtStartPN, UpDownStartPN, 0}, std::tuple{txtEndPN, UpDownEndPN, DefaultPnLimit}}) {
        edit->setMaxLength(5);
        upDown->setRange(0, DefaultPnLimit);
        upDown->setValue(position);
        upDown->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
        upDown->setFixedWidth(18);
        connect(upDown, &QSpinBox::valueChanged, edit, [target = edit](int value) { target->setText(QString::number(value)); });
    }
    chkEmptyOnlyUsed = Tagged(new QCheckBox(tabExport), 1619);
    chkEmptyOnlyUsed->setChecked(true);
    cmdStart = Tagged(new QPushButton(tabExport), 10213);
    connect(cmdStart, &QPushButton::clicked, this, [this] { cmdStartClick(); });
    cmdStop = Tagged(new QPushButton(tabExport), 10214);
    cmdStop->hide();
    Button1 = new QPushButton(QStringLiteral("Wis geheugen!"), tabExport);
    Button1->hide();
    Animate1 = new TBusyAnimation(tabExport);
    ProgressBar1 = new QProgressBar(tabExport);
    ProgressBar1->setRange(0, ProgressScale);
    ProgressBar1->setValue(0);
    labPN = new QLabel(QStringLiteral("0"), tabExport);
    labOK = OutcomeMark(tabExport, QStringLiteral("\u2713"), "green");
    labError = OutcomeMark(tabExport, QStringLiteral("\u2717"), "maroon");
    // The label has no parent here because the scroll area takes ownership of it in setWidget.
    labOutcome = new QLabel;
    labOutcome->setWordWrap(true);
    labOutcome->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    labOutcome->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The reason has a room of a few lines that never grows: a longer one scrolls in it, and the
    // page does not shift whatever it says.
    auto* outcomeRoom = new QScrollArea(tabExport);
    outcomeRoom->setFrameShape(QFrame::NoFrame);
    outcomeRoom->setWidgetResizable(true);
    outcomeRoom->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outcomeRoom->viewport()->setAutoFillBackground(false);
    outcomeRoom->setWidget(labOutcome);
    // This has to follow setWidget, which switches the label's background filling on; done earlier
    // it would be undone, and the label would stand out from the page.
    labOutcome->setAutoFillBackground(false);
    outcomeRoom->setFixedHeight(labOutcome->fontMetrics().lineSpacing() * OutcomeLines);
    // The row number goes up with the last widget of each row, so a widget added to a row belongs
    // before the one that carries r++. The picture starts in row 1 and spans three rows, beside
    // the three choices.
    int r = 0;
    grid->addWidget(lstTerminals, 0, 0, 12, 1);
    grid->addWidget(lab1602, r++, 1, 1, 3);
    grid->addWidget(chkExport, r, 1);
    grid->addWidget(imgDirection, r++, 3, 3, 1);
    grid->addWidget(chkImport, r++, 1);
    grid->addWidget(chkEmpty, r++, 1);
    grid->addWidget(lab1603, r++, 1, 1, 3);
    // The path has a row of its own, as wide as the page allows.
    grid->addWidget(lab1613, r++, 1, 1, 4);
    grid->addWidget(txtExportFile, r, 1, 1, 3);
    grid->addWidget(cmdExplore, r++, 4);
    grid->addWidget(lab1618, r++, 1, 1, 3);
    grid->addWidget(lab1610, r, 1);
    grid->addWidget(txtStartPN, r, 2);
    grid->addWidget(UpDownStartPN, r++, 3);
    grid->addWidget(lab1611, r, 1);
    grid->addWidget(txtEndPN, r, 2);
    grid->addWidget(UpDownEndPN, r++, 3);
    grid->addWidget(chkEmptyOnlyUsed, r++, 1, 1, 3);
    grid->addWidget(lab1604, r++, 1, 1, 3);
    grid->addWidget(Animate1, r, 1);
    grid->addWidget(labOK, r, 2);
    grid->addWidget(labError, r, 3);
    grid->addWidget(cmdStart, r++, 4);
    grid->addWidget(ProgressBar1, r, 1, 1, 2);
    grid->addWidget(labPN, r++, 3);
    grid->addWidget(outcomeRoom, r++, 1, 1, 4);
    grid->addWidget(cmdStop, r, 1);
    grid->addWidget(Button1, r++, 2);
    // The list keeps room for a terminal's name; the path takes what the page has left.
    lstTerminals->setMaximumWidth(lstTerminals->fontMetrics().averageCharWidth() * TerminalNameCharacters);
    grid->setColumnStretch(2, 1);
}

void TPanelCanServer::BuildPitPage()
{
    tabPITRestore = new QWidget;
    PropPages->addTab(tabPITRestore, QString());
    auto* grid = new QGridLayout(tabPITRestore);
    lstTerminals4 = new TTerminalListBox(tabPITRestore);
    lstTerminals4->OnClick = [this] { lstTerminalsClick(); };
    dtpPITDate = new QDateEdit(tabPITRestore);
    dtpPITDate->setCalendarPopup(true);
    dtpPITTime = new QTimeEdit(tabPITRestore);
    dtpPITTime->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    labDateFrom = new QLabel(QStringLiteral("Datum & tijd:"), tabPITRestore);
    TntLabel2 = Caption(tabPITRestore, 1602);
    Label5 = new QLabel(
        QStringLiteral("Let op! Point in Time herstel kan alleen gebruikt worden voor dezelfde software versie!"),
        tabPITRestore);
    Label5->setWordWrap(true);
    Button5 = Tagged(new QPushButton(tabPITRestore), 10213);
    connect(Button5, &QPushButton::clicked, this, [this] { Button5Click(); });
    grid->addWidget(lstTerminals4, 0, 0, 5, 1);
    grid->addWidget(TntLabel2, 0, 1, 1, 2);
    grid->addWidget(labDateFrom, 1, 1);
    grid->addWidget(dtpPITDate, 1, 2);
    grid->addWidget(dtpPITTime, 1, 3);
    grid->addWidget(Label5, 2, 1, 1, 3);
    grid->addWidget(Button5, 3, 3);
    // One connection serves two pages: the restore page is filled when it is first shown, and the
    // clock page selects its terminal again each time it comes to the front.
    connect(PropPages, &QTabWidget::currentChanged, this, [this] {
        if (PropPages->currentWidget() == tabPITRestore)
            tabPITRestoreShow();
        else if (PropPages->currentWidget() == tabDateTime)
            OnTerminalSelected(tabDateTime);
    });
}

void TPanelCanServer::PrepareMemoryPages()
{
    for (QWidget* caption : {lab1602, lab1603, lab1604})
        SetBold(caption);
    ShowPage(tabExport, true);
    PropPages->setCurrentWidget(tabExport);
    (PanelMode == 1 ? chkExport : chkImport)->setChecked(true);
    // The explicit call is needed because setChecked sends no signal when the button was already
    // checked, and the page would then keep the layout it had.
    chkExportClick();
    FillTerminalControl(*Session->Terminals, *lstTerminals, ResourceGlyphs());
    // Below level 30 the restore and erase choices are disabled, but the page mode may already
    // have checked restore above. A user of level 20 can thus see it selected and press Start,
    // which is why cmdStartClick tests the level again.
    const bool mayOverwrite = Session->GetSessionLevel() >= OverwriteLevel;
    chkImport->setEnabled(mayOverwrite);
    chkEmpty->setEnabled(mayOverwrite);
    OnTerminalSelected(tabExport);
}

void TPanelCanServer::chkExportClick()
{
    // The page has two layouts: erasing shows the number range and hides the file, while backup
    // and restore do the reverse. If no picture can be found, the previous one stays.
    const char* picture = chkExport->isChecked() ? "EXPORT_CAN" : chkImport->isChecked() ? "IMPORT_CAN" : "ERASE_CAN";
    if (const QImage* image = VuskCore ? VuskCore->GetPngImage(QString::fromLatin1(picture)) : nullptr)
        imgDirection->setPixmap(QPixmap::fromImage(*image));
    const bool erase = chkEmpty->isChecked();
    if (!erase)
        lab1613->setText(Text(chkExport->isChecked() ? 1613 : 1615));
    for (QWidget* control : std::initializer_list<QWidget*>{lab1618, lab1610, lab1611, txtStartPN, txtEndPN,
                                                            UpDownStartPN, UpDownEndPN, chkEmptyOnlyUsed})
        control->setVisible(erase);
    for (QWidget* control : std::initializer_list<QWidget*>{lab1603, lab1613, txtExportFile, cmdExplore})
        control->setVisible(!erase);
}

void TPanelCanServer::SelectMemoryTerminal(const TTerminalDeviceData& terminal)
{
    // The file name follows the terminal before anything else on the page is adapted, so the edit
    // does not go on naming another terminal's back-up.
    FollowPickedTerminal(terminal.GetTerminalID());
    // An action needs the terminal itself to answer, so Start is available only while it is
    // online.
    cmdStart->setEnabled(terminal.ConnectionState == TTerminalDeviceData::StateOnline);
    const int limit = terminal.Limit;
    // This has to be read before the maximum changes. An end at the maximum means "up to the last
    // one" and moves along: from 4000 with limit 4000 to 16383 on a terminal with that limit.
    // Another value, say 500, stays unless the new limit is lower, in which case the box cuts it
    // down itself.
    const bool endAtMaximum = UpDownEndPN->value() == UpDownEndPN->maximum();
    UpDownStartPN->setMaximum(limit);
    UpDownEndPN->setMaximum(limit);
    if (endAtMaximum)
        UpDownEndPN->setValue(limit);
    UpDownStartPN->update();
    UpDownEndPN->update();
}

void TPanelCanServer::cmdExploreClick()
{
    QString filter;
    // The extra file type is offered from firmware 424.2 on: 424.1 does not get it, 425.0 does. An
    // unknown terminal or one without data gets the general types only.
    const TExTerminalDevice* entry = Session ? Session->Terminals->FindByID(static_cast<std::uint32_t>(SelectedTerminal)) : nullptr;
    if (entry && entry->GetData() && entry->GetData()->FirmwareVersion >= KptFilterFirmware)
        filter = QStringLiteral("Terminal data bestand (*.kpt)|*.kpt|");
    filter += QStringLiteral("Can geheugen (*.buf)|*.buf|Alle bestanden (*.*)|*.*");
    QString path = txtExportFile->text();
    // Start asks before the back-up replaces a file, whichever way it was named.
    const auto kind =
        chkExport->isChecked() ? IPanelCanServerHost::FileDialog::NameToSave : IPanelCanServerHost::FileDialog::Open;
    // The dialog starts from the path in the edit. A cancelled choice leaves the edit alone, and
    // with it the pairing of file and terminal.
    if (Host->ChooseFile(kind, filter, QString(), path))
        txtExportFile->setText(path);
}

void TPanelCanServer::PairFileWithTerminal(const QString& file, std::uint32_t terminal)
{
    PairedFile = file;
    PairedTerminal = terminal;
    // The text is taken from the edit, not from the argument, because FileFollowsTerminal later
    // compares it with the edit to see whether the user has typed something else.
    PairedShown = txtExportFile->text();
}

bool TPanelCanServer::FileFollowsTerminal() const
{
    // Before the first successful backup or restore nothing is paired, and the answer is false, so
    // picking terminals leaves the default path in place. A name typed by the user suspends the
    // pairing, and putting the earlier text back resumes it.
    return PairedShown && txtExportFile->text() == *PairedShown;
}

void TPanelCanServer::FollowPickedTerminal(std::uint32_t terminal)
{
    if (!FileFollowsTerminal())
        return;
    // After a backup of terminal 7 to mem.buf, picking terminal 9 empties the edit and picking 7
    // again brings mem.buf back. The empty text is remembered as shown too; otherwise the edit
    // would no longer count as following on the way back.
    PairedShown = terminal == PairedTerminal ? PairedFile : QString();
    txtExportFile->setText(*PairedShown);
}

void TPanelCanServer::cmdStartClick()
{
    labOK->hide();
    labError->hide();
    Animate1->Start();
    ProgressBar1->setValue(0);
    // The count beside the bar is this action's own from here on.
    labPN->setText(QStringLiteral("0"));
    labOutcome->clear();
    ActionFailure.clear();
    // The parameter client keeps the reason of its last failure. If it were not cleared here,
    // finish could show the reason of an earlier action for this one.
    if (Session)
        Session->ParametersClient->ClearCommandFailure();
    // Every action ends here: only one that succeeded shows its bar full. A failed one keeps what
    // the server reported of its progress, but never as complete. One the user turned down at its
    // question did nothing and fails nothing: the page stands as before a start.
    const auto finish = [this](TActionEnd end) {
        labOK->setVisible(end == TActionEnd::Done);
        labError->setVisible(end == TActionEnd::Failed);
        Animate1->Stop();
        switch (end) {
        case TActionEnd::Done: ProgressBar1->setValue(ProgressScale); break;
        // A transfer may have reached the full 1000 before it failed; it is then set back to 999.
        // A bar at 400 stays at 400.
        case TActionEnd::Failed: ProgressBar1->setValue(std::min(ProgressBar1->value(), ProgressScale - 1)); break;
        case TActionEnd::Declined: ProgressBar1->setValue(0); break;
        }
        // The popup of the parameter client may stand behind this dialog: its reason shows here too.
        if (end == TActionEnd::Failed) {
            // A reason found by the page itself, such as a missing file, goes before what the
            // parameter client reports.
            QString reason = !ActionFailure.isEmpty() ? ActionFailure
                             : Session                ? Session->ParametersClient->LastCommandFailure()
                                                      : QString();
            // The parameter client's reason opens with a "failed" of its own: the line says it once.
            const QString jobFailed = Text(JobFailedText);
            if (!jobFailed.isEmpty() && reason.startsWith(jobFailed))
                reason = reason.mid(jobFailed.size()).trimmed();
            // Trimming removes the blank that is left at the end when no reason is known.
            labOutcome->setText(
                (Text(ActionFailedText).replace(QLatin1String("%s1"), MemoryTerminalName()) + QLatin1Char(' ') + reason)
                    .trimmed());
        }
    };
    // Failure is the starting value, so a start refused for the user's level ends with the error
    // mark without a branch of its own.
    TActionEnd end = TActionEnd::Failed;
    try {
        // The checked button alone proves no right to overwrite, since it can be checked while
        // disabled. Backup only reads the terminal and needs no level here.
        const bool overwrites = chkImport->isChecked() || chkEmpty->isChecked();
        if (overwrites && (!Session || Session->GetSessionLevel() < OverwriteLevel))
            Host->ShowPopup(Text(OverwriteRefusedText), 2);
        else if (chkExport->isChecked())
            end = ExportMemory();
        else if (chkImport->isChecked())
            end = ImportMemory();
        else if (chkEmpty->isChecked())
            end = EraseMemory();
    } catch (...) {
        // An exception still has to stop the animation and set the marks, or the page would look
        // busy for good. It is then passed on to the caller.
        finish(TActionEnd::Failed);
        throw;
    }
    finish(end);
}

QString TPanelCanServer::MemoryFilePath()
{
    const QString typed = txtExportFile->text().trimmed();
    if (typed.isEmpty())
        return typed;
    // An absolute path stays where it points, while a bare name lands in the documents folder;
    // "a/../mem.buf" becomes mem.buf in that folder. The result uses forward slashes, and messages
    // to the user convert it to the platform's own form.
    const QString path = QDir::cleanPath(BackupFolder().absoluteFilePath(typed));
    // The edit may be rewritten here, so the pairing has to be recorded after this method has run,
    // as both file actions do.
    if (path != txtExportFile->text())
        txtExportFile->setText(QDir::toNativeSeparators(path));
    return path;
}

QString TPanelCanServer::MemoryTerminalName() const
{
    const auto number = static_cast<std::uint32_t>(SelectedTerminal);
    const TExTerminalDevice* entry = Session ? Session->Terminals->FindByID(number) : nullptr;
    // A terminal with a name appears as "Pump (T7)"; without an entry, data or a name only "T7" is
    // left, so messages still identify it.
    const QString tag = QStringLiteral("T%1").arg(number);
    if (!entry || !entry->GetData() || entry->GetData()->Name.isEmpty())
        return tag;
    return QStringLiteral("%1 (%2)").arg(entry->GetData()->Name, tag);
}

QString TPanelCanServer::NamedMemoryFile()
{
    const QString path = MemoryFilePath();
    // An empty path is the sign for the caller to stop; finish shows the reason kept here beside
    // the error mark.
    if (path.isEmpty())
        ActionFailure = Text(NoFileNamedText);
    return path;
}

TPanelCanServer::TActionEnd TPanelCanServer::ExportMemory()
{
    const QString path = NamedMemoryFile();
    if (path.isEmpty())
        return TActionEnd::Failed;
    const QString shownPath = QDir::toNativeSeparators(path);
    // A back-up replaces another only when the user says so, as the save dialogs ask.
    if (QFileInfo::exists(path) &&
        !Host->AskYesNo(10113, QCoreApplication::translate("QFileDialog", "%1 already exists.\nDo you want to replace it?")
                                   .arg(shownPath)))
        return TActionEnd::Declined;
    // The memory is read into this buffer first and the file is written only after the whole read
    // has succeeded. A read that fails halfway therefore leaves an existing back-up as it was.
    QBuffer memory;
    memory.open(QIODevice::ReadWrite);
    if (!Session->ParametersClient->ExportTerminalMemory(static_cast<std::uint32_t>(SelectedTerminal), &memory))
        return TActionEnd::Failed;
    // This second question can only be asked now, because the size is not known until the read is
    // done. A refusal here throws the fresh back-up away and counts as declined, not as failed.
    if (!KeepsSizeOrReplacingAgreed(path, memory.size()))
        return TActionEnd::Declined;
    if (!WriteWholeFile(path, memory.data()))
        return TActionEnd::Failed;
    // Pairing waits until the file has been written, so a failed backup does not tie the terminal
    // to a file that does not hold its memory.
    PairFileWithTerminal(txtExportFile->text(), static_cast<std::uint32_t>(SelectedTerminal));
    // The memory is counted in words of four bytes: 65536 bytes are reported as 16384.
    const QString words = QString::number(memory.size() / 4);
    labPN->setText(words);
    labOutcome->setText(Text(BackupWrittenText)
                            .replace(QLatin1String("%s1"), MemoryTerminalName())
                            .replace(QLatin1String("%s2"), shownPath)
                            .replace(QLatin1String("%s3"), words));
    return TActionEnd::Done;
}

bool TPanelCanServer::KeepsSizeOrReplacingAgreed(const QString& path, qint64 backUpSize)
{
    // An answer may not say how large the memory is: the station cannot tell a short back-up from
    // a whole one, but the user who knows the file it replaces can, before it is gone.
    const QFileInfo existing(path);
    // A new file, or one of exactly the same size, needs no further question. With 65536 bytes on
    // disk and 32768 read, the user is asked and sees both sizes.
    if (!existing.exists() || existing.size() == backUpSize)
        return true;
    return Host->AskYesNo(10113, Text(OtherSizeQuestionText)
                                     .replace(QLatin1String("%s1"), QDir::toNativeSeparators(path))
                                     .replace(QLatin1String("%s2"), QString::number(existing.size()))
                                     .replace(QLatin1String("%s3"), QString::number(backUpSize)));
}

bool TPanelCanServer::WriteWholeFile(const QString& path, const QByteArray& content)
{
    QString error;
    // The reason for a failure comes back in the error text, and the caller learns from the false
    // result that it must not report a back-up.
    if (sys::WriteFileAtomically(path, content, BackupFileMode, &error))
        return true;
    // The old file stays as it was; the user learns why the new one is not there.
    Host->ShowMessage(QStringLiteral("%1: %2").arg(path, error));
    return false;
}

TPanelCanServer::TActionEnd TPanelCanServer::ImportMemory()
{
    const QString path = NamedMemoryFile();
    if (path.isEmpty())
        return TActionEnd::Failed;
    QFile file(path);
    const QString shownPath = QDir::toNativeSeparators(file.fileName());
    // Said on the page, without a message box.
    if (!file.exists()) {
        ActionFailure = Text(NoSuchFileText).replace(QLatin1String("%s1"), shownPath);
        return TActionEnd::Failed;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        Host->ShowMessage(QStringLiteral("%1: %2").arg(file.fileName(), file.errorString()));
        return TActionEnd::Failed;
    }
    // The total is in words of four bytes, the unit ShowTransferProgress expects for its count. A
    // file under four bytes gives 0, and the bar then stays still.
    ProgressTotal = static_cast<std::int32_t>(file.size() / 4);
    // The name is taken once, before the question, so that the question and the final message
    // speak of the same terminal.
    const QString terminal = MemoryTerminalName();
    // ImportTerminalMemory returns false both for a refusal and for a real failure; this flag
    // tells them apart. If the question was never reached it stays false, and the result is a
    // failure.
    bool declined = false;
    // The question is handed to the client as a callback that refers to local variables, so it may
    // be used only while the import call below is running.
    const auto confirm = [&] {
        declined = !Host->AskYesNo(10113, Text(RestoreQuestionText)
                                              .replace(QLatin1String("%s1"), terminal)
                                              .replace(QLatin1String("%s2"), shownPath));
        return !declined;
    };
    if (!Session->ParametersClient->ImportTerminalMemory(static_cast<std::uint32_t>(SelectedTerminal), &file,
                                                        [this](std::uint32_t n) { ShowTransferProgress(n); },
                                                        confirm))
        return declined ? TActionEnd::Declined : TActionEnd::Failed;
    PairFileWithTerminal(txtExportFile->text(), static_cast<std::uint32_t>(SelectedTerminal));
    const QString words = QString::number(file.size() / 4);
    labPN->setText(words);
    labOutcome->setText(Text(MemoryRestoredText)
                            .replace(QLatin1String("%s1"), terminal)
                            .replace(QLatin1String("%s2"), shownPath)
                            .replace(QLatin1String("%s3"), words));
    return TActionEnd::Done;
}

TPanelCanServer::TActionEnd TPanelCanServer::EraseMemory()
{
    // A start that cannot be read as a number counts as 0, and such an end takes the value of its
    // arrows. Both are read before the question, so what is erased was fixed before the user
    // agreed.
    const int start = DecimalOf(txtStartPN->text()).value_or(0);
    const int end = DecimalOf(txtEndPN->text()).value_or(UpDownEndPN->value());
    if (!Host->AskYesNo(10113, Text(1620)))
        return TActionEnd::Declined;
    // The end number is passed before the start number. Both are of the same type, so the compiler
    // would not notice if they were swapped.
    if (!Session->ParametersClient->EraseTerminalMemory(
            static_cast<std::uint32_t>(SelectedTerminal), chkEmptyOnlyUsed->isChecked(),
            [this](std::uint32_t n) { ShowTransferProgress(n); }, static_cast<std::uint16_t>(end),
            static_cast<std::uint16_t>(start)))
        return TActionEnd::Failed;
    labOutcome->setText(Text(MemoryClearedText).replace(QLatin1String("%s1"), MemoryTerminalName()));
    return TActionEnd::Done;
}

void TPanelCanServer::ShowTransferProgress(std::uint32_t count)
{
    // With 4096 of 16384 words done the bar stands at 250. The product is formed in 64 bits
    // because count times 1000 no longer fits 32 bits from about 4.3 million words on. Without a
    // total there is nothing to divide by, and only the number is shown.
    if (ProgressTotal != 0)
        ProgressBar1->setValue(static_cast<int>(std::int64_t(count) * ProgressScale / ProgressTotal));
    labPN->setText(QString::number(count));
}

void TPanelCanServer::tabPITRestoreShow()
{
    // The page is filled once, so a date and time the user has set survive switching tabs. Without
    // a session it is not marked as ready, and the next showing tries again.
    if (pitPageReady || !Session)
        return;
    pitPageReady = true;
    FillTerminalControl(*Session->Terminals, *lstTerminals4, ResourceGlyphs());
    QDate date;
    QTime time;
    if (rtl::ToDateAndTime(rtl::Now(), date, time)) {
        dtpPITDate->setDate(date);
        dtpPITTime->setTime(time);
    }
}

void TPanelCanServer::Button5Click()
{
    if (!Session)
        return;
    const rtl::TDateTime moment = rtl::FromDateAndTime(dtpPITDate->date(), dtpPITTime->time());
    TTerminalDeviceData* terminal = SelectedTerminalData(tabPITRestore);
    if (!terminal)
        return;
    // Both sides are local time here; the conversion to UTC comes only when the message is packed.
    // The test goes before the question, so the user is not asked to confirm a moment that would
    // be turned down.
    if (moment > rtl::Now()) {
        Host->ShowMessage(QStringLiteral(
            "Gekozen datum ligt in de toekomst, datum moet minimaal lager dan het moment nu zijn!"));
        return;
    }
    if (!Host->AskYesNo(10113, QStringLiteral("Restore uit grafiekdata uitvoeren? TerminalID = %1").arg(terminal->GetTerminalID())))
        return;
    std::uint8_t message[22] = {'L', 22};
    // The terminal number stands at offset 6 and the moment as an eight-byte double at offset 14,
    // which ends the 22 bytes. Bytes not written here stay zero from the initializer.
    PutU32(message + 6, terminal->GetTerminalID());
    PutF64(message + 14, LocalToUniversalTime(moment));
    // The request is sent without waiting for a reply, unlike the setting of the clock, so the
    // page reports no outcome of the restore.
    Session->Send(message, sizeof message);
}
