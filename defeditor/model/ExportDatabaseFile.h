#pragma once
#include <QString>

#include <memory>

namespace db {
class TDatabase;
}

// A fresh export database written beside the chosen file under a temporary name and put in its
// place only once whole, so that a failure leaves whatever the chosen path held untouched and
// never a half file that an import would take for whole. Not committed, the temporary file goes.
class TExportDatabaseFile {
public:
    // Creates the temporary file and opens it as database "ExportDB"; raises when the folder
    // takes no file.
    explicit TExportDatabaseFile(const QString& path);
    ~TExportDatabaseFile();
    TExportDatabaseFile(const TExportDatabaseFile&) = delete;
    TExportDatabaseFile& operator=(const TExportDatabaseFile&) = delete;

    db::TDatabase& Database() const { return *database; }
    // Closes the database and renames it over the chosen path; raises when that fails.
    void Commit();

private:
    QString path;
    QString temporaryPath;
    std::unique_ptr<db::TDatabase> database;
    bool committed = false;
};
