#pragma once
#include <QStringList>

#include <cstdint>
#include <vector>

class TEnumRecord;
class TSysDB;
class TTableStrings;

// Changes of whole enumeration lists and of the parameter definitions that point at them. Each
// runs in one transaction: when a write fails, the file is rolled back, the parameter records in
// memory are put back and the error is raised (std::runtime_error); the enumeration lists in
// memory may then differ from the file and are to be loaded again.

// The lowest list id that the clean-up may remove; the lists below it come with the program.
constexpr std::uint32_t FirstCleanableEnumID = 435;

// Points every parameter definition of list `fromID` at list `toID`, each written once; returns
// how many were re-pointed.
int MergeEnumLists(TSysDB& sysDB, std::int32_t fromID, std::int32_t toID);
// Deletes the list with its items and their texts and clears every parameter definition that
// shows its values by it (EnumListID), whoever pointed it there; returns how many were cleared.
int DeleteEnumList(TSysDB& sysDB, TEnumRecord* list);
// The parameter definitions that show their values by the list, each by its caption.
QStringList EnumListUsers(TSysDB& sysDB, std::int32_t listID);
// The lists from FirstCleanableEnumID up that no parameter definition shows its values by, last first.
std::vector<TEnumRecord*> UnusedEnumLists(const TSysDB& sysDB);
// Deletes the lists with their items and texts. Each list record is freed once the transaction
// is committed: whoever shows one lets go of it before.
void DeleteEnumLists(TSysDB& sysDB, const std::vector<TEnumRecord*>& lists);
// Turns every list kept the old way (a memo of type 1 in language 1 per list, a comma text of
// "id=text" entries) into a new enumeration list, the texts stored in `texts`; returns the new
// lists in memo order.
std::vector<TEnumRecord*> ImportMemoEnumLists(TSysDB& sysDB, TTableStrings& texts);
