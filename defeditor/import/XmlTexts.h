#pragma once
#include <QString>

#include <cstdint>

namespace db {
class TDatabase;
}
namespace tinyxml2 {
class XMLElement;
}

// The text and memo groups of a definitions XML document: a referring element whose "Text" (or
// "Memo") children carry one text (memo) in several languages. Each group written gets the next
// id of a counter that lives as long as the program: while a counter is still 0, its table in
// the scratch database is emptied first.
//
// Appends the group's "Text" children to "Texts" under the next text id and returns it; 0 for a
// null group or one without "Text" child (the counter then stays).
std::int32_t ImportTextsFromXml(db::TDatabase& database, const tinyxml2::XMLElement* group);
// The same for "Memo" children and "Memos".
std::int32_t ImportMemosFromXml(db::TDatabase& database, const tinyxml2::XMLElement* group);
// The text of the first "Text" child of that language, or empty; writes nothing.
QString GetTextFromXml(const tinyxml2::XMLElement* group, std::int32_t language);

// The two counters as they stand when made; put back when destroyed unless `Keep` was called, so
// that a conversion that is undone hands its ids out again and no later one reuses an id the
// scratch file holds.
class TXmlIdCounters {
public:
    TXmlIdCounters();
    ~TXmlIdCounters();
    TXmlIdCounters(const TXmlIdCounters&) = delete;
    TXmlIdCounters& operator=(const TXmlIdCounters&) = delete;

    void Keep() { kept = true; }
    static std::int32_t LastTextID();
    static std::int32_t LastMemoID();

private:
    std::int32_t text;
    std::int32_t memo;
    bool kept = false;
};
