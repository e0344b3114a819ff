#pragma once
#include "foundation/OrderedIDList.h"

#include <QString>

#include <memory>

class QImage;
namespace db {
class TDatabase;
class TTable;
} // namespace db

// A list of records read from one table of a core database, kept in the order of their ids.
class TBaseDBList : public TOrderedIDList {
public:
    // With a database, the list reads itself from it at once (`Load`).
    explicit TBaseDBList(db::TDatabase* database);
    ~TBaseDBList() override;

    virtual std::int32_t DeleteRecord(TBaseListItem*) { return 0; }
    virtual void Load() {}
    virtual std::int32_t SaveRecord(TBaseListItem*) { return 0; }

protected:
    // Derived lists that read in their constructor call `Load` themselves (a base constructor
    // cannot reach their override).
    db::TDatabase* Database;
    std::unique_ptr<db::TTable> Table;
};

// One active language: its id is the item id.
class TLanguageRec : public TBaseListItem {
public:
    std::int32_t TextID = 0;
    QString Name; // the language's name in the language current when it was last read
    QString Code; // three letters; also names the flag picture "FLAG_" + Code
    std::int32_t LCID = 0;
    const QImage* Flag = nullptr; // owned by the core's image cache; null without a picture
};

// The active languages of table "Languages", in the order of their ids.
class TLanguagesList : public TBaseDBList {
public:
    explicit TLanguagesList(db::TDatabase* database);

    void Load() override;
    // Reads each language's name again in the current language.
    void RefreshNames();

    TLanguageRec* Items(int index) const;
    TLanguageRec* FindLanguage(std::int32_t langId);
};
