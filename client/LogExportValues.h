#pragma once
#include "client/DataRows.h"
#include "foundation/ParStamp.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

struct TLogExportColumn;
class TLogExportDataExTask;

// What the workbook and the text file write of an export's columns and values, so both lay
// them out alike.

// The group line's text of a column: its terminal's name and its group's caption ("Kas 1 klimaat
// - Afdeling A"), so like groups of several terminals are told apart; either alone when the
// other is not known.
QString ColumnGroupText(const TLogExportDataExTask& task, const TLogExportColumn& column);
// Aggregation kind 0-5 as a header; empty for any other.
QString ColumnKindText(std::uint8_t kind);
// A column whose values carry their own quantity; it takes two places: value and quantity.
bool IsVariantColumn(const TLogExportColumn& column);

// The header texts, one list per header line, each starting with the empty time place; a variant
// column's second place holds "Quantity" on line 3 and is empty elsewhere. Line 4 names every
// column's kind, samples too (the workbook leaves its kind row empty when all are samples).
struct TExportHeader {
    QStringList GroupCaptions;
    QStringList ParameterCaptions;
    QStringList Units;
    QStringList Kinds;
    int Places = 1; // places per line, the time place included
};
TExportHeader BuildExportHeader(const TLogExportDataExTask& task);

// One built value of a present, non-NaN cell.
struct TExportValue {
    bool Valid = false;         // false: written as "NaN"
    double Number = 0;
    bool Variant = false;
    std::uint16_t Quantity = 0; // variant columns
    bool QuantityKnown = false;
    QString QuantityText;       // the unit of the quantity, or its number when unknown
};

// Builds the values of one export's columns; what a column needs of its definition and the
// stamp are read once.
class TExportValueBuilder {
public:
    struct Options {
        bool WholeVariantPayload = false;   // all 64 bits of a variant cell, else the low 36
        bool TemperaturesInViewUnit = false;
    };
    TExportValueBuilder(const TLogExportDataExTask& task, Options options);
    ~TExportValueBuilder();
    bool IsVariant(std::size_t column) const;
    // A column whose number is the cell's stored double unchanged: a present cell is its own
    // number, or invalid when it holds a NaN, so a writer may read it without Build.
    bool IsStoredDouble(std::size_t column) const { return storedDouble[column] != 0; }
    // Cell `column` of `row`, or false when it is absent or holds a NaN.
    bool Build(const TDataRow& row, std::size_t column, TExportValue& out) const;

private:
    struct ColumnPlan;
    Options options;
    ParStamp stamp;
    std::vector<ColumnPlan> plans;
    std::vector<std::uint8_t> storedDouble; // by column
};
