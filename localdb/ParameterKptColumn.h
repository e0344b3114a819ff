#pragma once
#include <QByteArray>

#include <optional>

class TDefParameter;

namespace db {
class TField;
}

// The "KPT" column of a parameter row: the referable groups (node 10 with the count, its child
// 11 with the ids), the per-quantity settings (node 12, 24 bytes each) and the auxiliary byte
// (node 13). Lists whose node does not match its stated length stay empty.
void ReadKptColumn(TDefParameter& parameter, const std::optional<QByteArray>& blob);
// Writes the tree, or NULL when there is nothing to keep.
void WriteKptColumn(const TDefParameter& parameter, db::TField& column);
