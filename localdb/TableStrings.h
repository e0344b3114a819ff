#pragma once
#include "foundation/BaseListItem.h"
#include "localdb/BaseTableList.h"
#include "platform/rtl/DateTime.h"

#include <QByteArray>
#include <QString>

#include <vector>

// One definition text in one language; its id is the text id.
class TStringRecord : public TBaseListItem {
public:
    rtl::TDateTime Created = 0.0; // set only by the add wrapper
    rtl::TDateTime Stamp = 0.0;   // the text's last change
    QByteArray Text;              // the UTF-8 bytes of the text, as stored

    QString DecodedText() const { return QString::fromUtf8(Text); }
    // Copies id, stamps and text into another text record; any other class raises
    // rtl::EConvertError.
    void AssignTo(rtl::TObject* destination) const;
};

// The texts of one language (table "Texts", read by column position: TextID, FK_LangID, Stamp,
// Text). `Load` only names the table; `LoadLanguage` reads the rows of `Language`. Saving
// writes the list's language; deleting removes the text in every language.
class TTableStrings : public TBaseTableList {
public:
    using TBaseTableList::TBaseTableList;

    std::int32_t Language = 0;
    bool LiveQueries = false;

    void Load() override;
    void LoadLanguage();
    // Binds the list to a language: takes the rows of the database object's own texts list when
    // that holds the language already, else reads them; a list bound to `language` that is not
    // empty stays as it is.
    void SetLanguage(std::int32_t language);
    // Binds `lists[k]` to `languages[k]` as `SetLanguage` does each, reading the texts of every
    // language that must be read in one pass over the table.
    static void SetLanguages(const std::vector<TTableStrings*>& lists, const std::vector<std::int32_t>& languages);
    // The text in the fallback language (2 for languages above 2, then 1); the row found is kept
    // in this list so that the next lookup finds it. Empty for id 0, in language 1, or when no
    // fallback language has the text.
    QString GetFallbackText(std::int32_t id);

    TStringRecord* FindText(std::int32_t id) { return static_cast<TStringRecord*>(FindByID(id)); }

    bool SaveRecord(TBaseListItem* record) override;
    bool DeleteRecord(TBaseListItem* record) override;

protected:
    // Reads the texts of each list's language, one pass for all; the lists share one database.
    static void ReadLanguages(const std::vector<TTableStrings*>& lists);
    void StampRecord(TBaseListItem* record, bool adding) override;
};
