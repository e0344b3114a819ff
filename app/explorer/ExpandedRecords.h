#pragma once
#include <QByteArray>

#include <cstdint>
#include <vector>

class TVuskClient;

// Which of a server's records the user keeps open in the explorer, remembered per user and per
// connection in the value "ExpandedNodes" of the connection's current-user key: the record IDs as
// 32-bit little-endian words in the order of the Nodes list, without header or count.

// The IDs of a stored value; bytes beyond the last whole word are ignored.
std::vector<std::int32_t> DecodeExpandedIDs(const QByteArray& value);
QByteArray EncodeExpandedIDs(const std::vector<std::int32_t>& ids);

// Clears the expanded flag of every record of the session's Nodes list and sets it on the records
// the user's value names (unknown IDs are skipped). A connection without a value of its own first
// gets the value of the older product's machine-wide location copied, once: the copy is a value of
// its own from then on. Registry failures leave the records collapsed.
void LoadExpandedRecords(TVuskClient& session);
// Stores the IDs of the expanded records. When none is expanded the value is stored empty, so the
// records the user closed stay closed after a restart. A server without records writes nothing.
void SaveExpandedRecords(TVuskClient& session);

// Which of a server's sites the user keeps open, in the value "ExpandedSites" of the same key and
// in the same layout. Site numbers are not records of the Nodes list and could equal a record's
// ID, so they have a value of their own.

// The stored site numbers; none when the value is missing or unreadable.
std::vector<std::int32_t> LoadExpandedSites(TVuskClient& session);
// Stores the numbers of the open sites; an empty list is stored too, so closed sites stay closed.
void SaveExpandedSites(TVuskClient& session, const std::vector<std::int32_t>& siteIDs);
