#pragma once
#include "platform/rtl/FormatSettings.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

// One strategy as a text file: an identification line, the parameter data, the strategy data and
// one line per switch point, fields separated by ";", lines beginning with "-" (and empty lines)
// being comments. The export fills the object through its setters and writes it; the import
// reads a file's lines and takes the points out, every failed line keeping its error codes.
class TStrategyTextFile {
public:
    // Line kinds, by the position of a data line.
    static constexpr int IdentificationLine = 1;
    static constexpr int ParameterLine = 2;
    static constexpr int StrategyLine = 3;
    static constexpr int PointLine = 4;

    // Error codes; the import's texts list them in this order.
    enum ErrorCode : int {
        ErrIdentification = 1,
        ErrFK,
        ErrParID,
        ErrParType,
        ErrNoStrategy,
        ErrStrategyType,
        ErrClockIdx,
        ErrDays,
        ErrRunMode,
        ErrPointTime,
        ErrValueType,
        ErrValue,
        ErrExponent,
        ErrQuantity,
        ErrDayFrom,
        ErrDayTo,
    };

    // What the reader fills in where a field is missing or unreadable.
    static constexpr int NotGiven = -1;
    static constexpr int NoNumber = 1000000;
    static constexpr double NoValue = 1000000.0;

    struct TLineRecord {
        int LineIndex = 0; // in the input, comments included
        int Kind = 0;      // 0 for a comment
        std::vector<int> Errors;
    };

    struct TPoint {
        std::uint8_t IsNumber = 0;
        std::uint8_t IsVariant = 0;
        std::uint8_t ParCode = 0;
        int Minutes = NotGiven;
        double Value = NoValue; // the number, or the mantissa of a variant
        int Exponent = NoNumber;
        int Quantity = NoNumber;
        int DayFrom = NotGiven;
        int DayTo = NotGiven;
        int Error = 0;
    };

    TStrategyTextFile();

    // ---- building, in this order (a call out of order does nothing) ----
    void SetHeader();
    void SetParameterData(int fk, int parId, int type);
    void SetStrategyData(int type, int clockIdx, int runMode, int days);
    void AddNumberPoint(int minutes, int dayFrom, int dayOffset, int dayTo, double number);
    void AddVariantPoint(int minutes, int quantity, int dayOffset, int dayTo, int dayFrom, double number);

    // ---- reading ----
    void SetMaxQuantity(int maxQuantity);
    // True when there were at least four data lines and no line failed.
    bool Read(const QStringList& lines, const rtl::FormatSettings& settings = rtl::DefaultFormatSettings());

    int GetPointCount() const { return static_cast<int>(Points.size()); }
    const TPoint& GetPoint(int i) const { return Points.at(static_cast<std::size_t>(i)); }
    int GetPointMinutes(int i) const;
    // The number, or the mantissa times ten to the exponent; 0 out of range or for a failed point.
    double GetPointValue(int i) const;
    void GetPointDays(int i, int& dayFrom, int& dayTo) const;
    int GetPointQuantity(int i) const;
    // False (and error 12 on the point and its line) when the value lies outside low..high.
    bool CheckPointRange(int i, double low, double high);
    double GetMinPointValue() const;
    double GetMaxPointValue() const;
    // Error 5 on the parameter data line; true when it was added.
    bool MarkNoStrategy();
    std::vector<int> GetLineErrors(int kind, int n) const;
    int GetLastError() const;
    // "1=header,5=Strategy-data," for the failed lines of the first three kinds.
    QString GetErrorLines() const;

    // ---- what was read or set ----
    int FK = NotGiven;
    int ParID = NotGiven;
    int ParType = NotGiven;
    int StrategyType = NotGiven;
    int ClockIdx = NotGiven;
    int Days = NotGiven;
    int RunMode = NotGiven;
    QString HeaderStrings[3];
    int VersionMajor = 0;
    int VersionMinor = 0;

private:
    friend bool WriteStrategyText(const TStrategyTextFile& file, QStringList* list, double threshold,
                                  const rtl::FormatSettings& settings);

    int LastKind() const { return Lines.empty() ? 0 : Lines.back().Kind; }
    void AddLineRecord(int kind) { Lines.push_back({0, kind, {}}); }
    bool ParseIdentification(const QStringList& fields, TLineRecord& line);
    bool ParseParameterData(const QStringList& fields, TLineRecord& line);
    bool ParseStrategyData(const QStringList& fields, TLineRecord& line);
    bool ParsePoint(const QStringList& fields, TLineRecord& line, const rtl::FormatSettings& settings);
    TLineRecord* PointLineRecord(int i);
    // The lowest or highest value of the points that hold no parameter code; 0 without any.
    double ExtremePointValue(bool highest) const;

    int LineKind = 0;
    std::vector<TLineRecord> Lines;
    int LastError = 0;
    int MaxQuantity = 999999;
    QStringList TagList;
    std::vector<TPoint> Points;
    // Per point, the index of its line in `Lines`.
    std::vector<std::size_t> PointLines;
};

// Appends the file's lines (each ending in CR LF) to the list; false, and nothing appended,
// without list or points. Only a number that holds a parameter code is written in the PARCODE
// form; the threshold the export passes does not change that.
bool WriteStrategyText(const TStrategyTextFile& file, QStringList* list, double threshold,
                       const rtl::FormatSettings& settings = rtl::DefaultFormatSettings());
QString FormatNumberPointLine(const TStrategyTextFile::TPoint& point, double threshold,
                              const rtl::FormatSettings& settings = rtl::DefaultFormatSettings());
QString FormatVariantPointLine(const TStrategyTextFile::TPoint& point);
