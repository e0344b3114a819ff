#pragma once

class TKPTObject;

namespace db {
class TField;
class TTable;
} // namespace db

// Reads a tree from a blob field; false, with the tree left as it was, for a null or empty blob.
// A damaged tree raises EKPTError.
bool LoadKPTFromBlob(TKPTObject& tree, db::TTable& table, db::TField& field);
// Writes the whole tree into a blob field of the pending row.
void SaveKPTToBlob(const TKPTObject& tree, db::TTable& table, db::TField& field);
