/*
 * Turns a numeric result code into text by a linear search through a fixed table of number and
 * name pairs. The formatting functions build on that lookup, so an unlisted code still gives a
 * usable line with "?" as its name. No state changes here; the table is built at compile time.
 */
#include "protocol/ResultCodes.h"

#include <array>
#include <utility>

namespace {

// The stringised argument supplies the name, so number and name cannot drift apart. The pair type
// is spelled out because `std::array` deduces its element type and needs the same one from each
// entry. A code added to the header shows as "?" until it is listed here too.
#define RESULT_CODE(code) std::pair<std::uint32_t, const char*>(code, #code)

// Looked up with the code taken as unsigned, so no negative code ever matches.
constexpr std::array names{
    RESULT_CODE(EC_OK),
    RESULT_CODE(EC_HANDLED),
    RESULT_CODE(EC_ERROR),
    RESULT_CODE(EC_BUSY),
    RESULT_CODE(EC_CANCELLED),
    RESULT_CODE(EC_LOCKFAILED),
    RESULT_CODE(EC_TIMEOUT),
    RESULT_CODE(EC_ACCESSDENIED),
    RESULT_CODE(EC_ACCOUNTISLOCKED),
    RESULT_CODE(EC_RECORDNOTFOUND),
    RESULT_CODE(EC_EXCEPTION),
    RESULT_CODE(EC_INVALIDTABLEID),
    RESULT_CODE(EC_DBEXCEPTION),
    RESULT_CODE(EC_BADPARAMETER),
    RESULT_CODE(EC_OUTOFMEMORY),
    RESULT_CODE(EC_UNKNOWNERROR),
    RESULT_CODE(EC_INVALIDRANGE),
    RESULT_CODE(EC_JOBFAILED),
    RESULT_CODE(EC_INVALIDPACKETSIZE),
    RESULT_CODE(EC_NOTSUPPORTED),
    RESULT_CODE(EC_INVALIDTERMINALID),
    RESULT_CODE(EC_NOTCONNECTED),
    RESULT_CODE(EC_STREAMNOTFOUND),
    RESULT_CODE(EC_CONNECTCODEWRONG),
    RESULT_CODE(EC_GETSCADAERROR),
    RESULT_CODE(EC_SOCKETERROR10053),
    RESULT_CODE(EC_SOCKETERROR10061),
    RESULT_CODE(EC_SOCKETERROR10065),
    RESULT_CODE(EC_LINKSTALLED),
    RESULT_CODE(EC_SERVERINFOUNREADABLE),
    RESULT_CODE(EC_LINKKEEPSDROPPING),
    RESULT_CODE(EC_TERMINALLISTUNREADABLE),
    RESULT_CODE(EC_TABLECONTENTUNREADABLE),
    RESULT_CODE(EC_LINKDAMAGED),
    RESULT_CODE(EC_LINKNOTHINGWHOLE),
    RESULT_CODE(EC_LINKDROPSAFTERLOGIN),
    RESULT_CODE(EC_FAILEDWITHOUTCAUSE),
    RESULT_CODE(EC_LOGINANSWERUNREADABLE),
};

#undef RESULT_CODE

} // namespace

const char* ResultCodeName(std::int32_t code)
{
    const auto key = static_cast<std::uint32_t>(code);
    for (const auto& [number, name] : names) {
        if (number == key)
            return name;
    }
    return "?";
}

QString FormatResultCode(std::int32_t code)
{
    // The number is taken from the signed code, not from the unsigned lookup key: -1 gives "-1 -
    // ?", not "4294967295 - ?".
    return QString::number(code) + QStringLiteral(" - ") + QLatin1String(ResultCodeName(code));
}

// What `text` held before is replaced, and the returned reference is the caller's own string.
QString& ResultCodeText(std::int32_t code, QString& text)
{
    text = FormatResultCode(code);
    return text;
}
