#pragma once
#include <QElapsedTimer>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace db {
class TDatabase;
class TSavepoint;
class TTable;
} // namespace db

class IDefinitionsEditor;
struct TImportFileTable;
class TImportCancelFilter;
class TVuskProgressPanel;

// The frame of one import into the definitions database: it refuses a read-only database and a
// damaged or hostile file (CheckImportFile) before anything is written, shows the progress panel
// on the editor window (or uses the one a caller shows), and runs the work in one savepoint with
// the stamps of the file kept (the device rows excepted: their writers stamp the time of the
// import). A failure, a refused write or a cancel (Escape, or a request to close a window) undoes
// everything: the definitions lists are loaded again from the file once the rollback is done
// (their former records stay valid for whoever holds them) and the editor is refilled; an
// EImportError then names the step, the record and the reason. A refused file reloads nothing.
class TImportRun {
public:
    // Step names, text ids of the application texts.
    enum TStep : std::int32_t {
        EnumsStep = 99647,
        UnitsStep = 99648,
        QuantitiesStep = 99649,
        ApplicationsStep = 99650,
        GroupsStep = 99651,
        AppGroupsStep = 99652,
        DevicesStep = 99653,
        OpeningStep = 2914,
        CheckingStep = 123000,
    };

    // Record names, text ids with the record's numbers as arguments.
    enum TRecordText : std::int32_t {
        DeviceRecord = 99654,
        RowRecord = 99655,
        ApplicationRecord = 99656,
        GroupRecord = 99657,
        ParameterRecord = 99658,
        DeviceVersionRecord = 99659,
    };

    TImportRun(IDefinitionsEditor* editor, db::TDatabase& importDatabase);
    ~TImportRun();
    TImportRun(const TImportRun&) = delete;
    TImportRun& operator=(const TImportRun&) = delete;

    IDefinitionsEditor* Editor() const { return editor; }
    TVuskProgressPanel& Panel() const { return *panel; }
    void SubCaption(std::int32_t textID) const;

    // The sub bar over the rows of a long pass: shown every few hundredths of a second, and at
    // its end.
    void SubProgress(int maximum);
    void SubStep();
    void SubDone();

    // What runs now, for the message of a failure; a new step forgets the record.
    void Step(TStep step);
    // The record named by a text with one or two numbers; formatted only for a failure's message.
    void Record(TRecordText text, std::int64_t first, std::int64_t second = 0)
    {
        recordText = text;
        recordNumbers = {first, second};
    }
    void ClearRecord() { recordText = 0; }
    // Raises the cancel when the user asked for it; called between rows.
    void CheckCancel() const;
    // Raise the refusal of a write the definitions database did not take.
    static void Stored(bool stored);
    static void Deleted(bool deleted);
    // A refusal of the file's content (the reason in the current language).
    [[noreturn]] static void Refuse(const QString& reason);

    // Opens a table of the file for reading.
    static void OpenFileTable(db::TTable& table, const QString& name, const QString& index = {});

    // Checks the file's `tables`, then runs `work` as described above; raises EImportError on any
    // failure.
    void Execute(const std::vector<TImportFileTable>& tables, const std::function<void()>& work);

    // An application text in the current language.
    static QString Text(std::int32_t textID);

private:
    QString Describe(const QString& reason) const;
    // The reason of a failure in the current language.
    static QString Reason(const std::exception& error);
    void CheckFile(const std::vector<TImportFileTable>& tables);
    void CommitHeldBack(db::TSavepoint& savepoint);

    IDefinitionsEditor* editor;
    db::TDatabase& file;
    QString fileName;
    std::unique_ptr<TImportCancelFilter> cancelFilter;
    TVuskProgressPanel* panel = nullptr;
    std::unique_ptr<TVuskProgressPanel> ownPanel;
    std::int32_t step = OpeningStep;
    static constexpr int ShowEveryMs = 40;
    int subPosition = 0;
    QElapsedTimer sinceShown;
    std::int32_t recordText = 0;
    std::array<std::int64_t, 2> recordNumbers{};
};
