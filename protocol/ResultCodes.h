#pragma once
#include <QString>
#include <cstdint>

// Outcome of a server action or of the connection itself. Servers send these numbers in their
// answers; the client stores the same numbers as a connection's failure code.
constexpr std::int32_t EC_OK = 0;
constexpr std::int32_t EC_HANDLED = 5;
constexpr std::int32_t EC_ERROR = 10;
constexpr std::int32_t EC_BUSY = 11;
constexpr std::int32_t EC_CANCELLED = 12;
constexpr std::int32_t EC_LOCKFAILED = 20;
constexpr std::int32_t EC_TIMEOUT = 80;
constexpr std::int32_t EC_ACCESSDENIED = 100;
constexpr std::int32_t EC_ACCOUNTISLOCKED = 101;
constexpr std::int32_t EC_RECORDNOTFOUND = 102;
constexpr std::int32_t EC_EXCEPTION = 103;
constexpr std::int32_t EC_INVALIDTABLEID = 104;
constexpr std::int32_t EC_DBEXCEPTION = 105;
constexpr std::int32_t EC_BADPARAMETER = 107;
constexpr std::int32_t EC_OUTOFMEMORY = 108;
constexpr std::int32_t EC_UNKNOWNERROR = 119;
constexpr std::int32_t EC_INVALIDRANGE = 120;
constexpr std::int32_t EC_JOBFAILED = 122;
constexpr std::int32_t EC_INVALIDPACKETSIZE = 124;
constexpr std::int32_t EC_NOTSUPPORTED = 126;
constexpr std::int32_t EC_INVALIDTERMINALID = 127;
constexpr std::int32_t EC_NOTCONNECTED = 128;
constexpr std::int32_t EC_STREAMNOTFOUND = 150;
constexpr std::int32_t EC_CONNECTCODEWRONG = 500;
constexpr std::int32_t EC_GETSCADAERROR = 501;
constexpr std::int32_t EC_SOCKETERROR10053 = 502;
constexpr std::int32_t EC_SOCKETERROR10061 = 503;
constexpr std::int32_t EC_SOCKETERROR10065 = 504;
// Found by the client itself, never sent by a server: a link that went silent with requests
// unanswered, server information that cannot be read, a server that ends the link before every
// login completes, a terminal list or table content that cannot be read, a frame that arrived
// damaged and was dropped, a link that brought nothing whole (only damaged frames) too long, a
// server that ends every link soon after taking its login, a failure answer that names no cause
// (its word 0), an answer to the login that is neither a refusal nor an acceptance.
constexpr std::int32_t EC_LINKSTALLED = 600;
constexpr std::int32_t EC_SERVERINFOUNREADABLE = 601;
constexpr std::int32_t EC_LINKKEEPSDROPPING = 602;
constexpr std::int32_t EC_TERMINALLISTUNREADABLE = 603;
constexpr std::int32_t EC_TABLECONTENTUNREADABLE = 604;
constexpr std::int32_t EC_LINKDAMAGED = 605;
constexpr std::int32_t EC_LINKNOTHINGWHOLE = 606;
constexpr std::int32_t EC_LINKDROPSAFTERLOGIN = 607;
constexpr std::int32_t EC_FAILEDWITHOUTCAUSE = 608;
constexpr std::int32_t EC_LOGINANSWERUNREADABLE = 609;

// The code a failure answer carries: its word, except that a failure never reads as success: a word
// of 0 (`EC_OK`) names no cause and gives `EC_FAILEDWITHOUTCAUSE`, so that what is told says just
// that, never a code the server did not send.
constexpr std::int32_t FailureAnswerCode(std::uint32_t word)
{
    return word == EC_OK ? EC_FAILEDWITHOUTCAUSE : static_cast<std::int32_t>(word);
}

// The symbolic name of a code ("EC_TIMEOUT"), or "?" for a number the table does not know.
const char* ResultCodeName(std::int32_t code);

// The rendering shown to users: the signed decimal number, " - ", the name ("80 - EC_TIMEOUT").
QString FormatResultCode(std::int32_t code);

// Writes the rendering into `text` and returns it; the entry point for the rest of the program.
QString& ResultCodeText(std::int32_t code, QString& text);
