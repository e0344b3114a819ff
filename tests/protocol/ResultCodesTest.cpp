/*
 * Checks FormatResultCode and ResultCodeText against literal texts. A known code must render as
 * its number, a dash and its name, and a code outside the table as its number and a question mark.
 * ResultCodeText puts the same rendering into a string the caller owns.
 */
#include "protocol/ResultCodes.h"

#include <gtest/gtest.h>

TEST(ResultCodes, EveryKnownCodeRendersWithItsName)
{
    const std::pair<std::int32_t, const char*> table[] = {
        {0, "0 - EC_OK"},
        {5, "5 - EC_HANDLED"},
        {10, "10 - EC_ERROR"},
        {11, "11 - EC_BUSY"},
        {12, "12 - EC_CANCELLED"},
        {20, "20 - EC_LOCKFAILED"},
        {80, "80 - EC_TIMEOUT"},
        {100, "100 - EC_ACCESSDENIED"},
        {101, "101 - EC_ACCOUNTISLOCKED"},
        {102, "102 - EC_RECORDNOTFOUND"},
        {103, "103 - EC_EXCEPTION"},
        {104, "104 - EC_INVALIDTABLEID"},
        {105, "105 - EC_DBEXCEPTION"},
        {107, "107 - EC_BADPARAMETER"},
        {108, "108 - EC_OUTOFMEMORY"},
        {119, "119 - EC_UNKNOWNERROR"},
        {120, "120 - EC_INVALIDRANGE"},
        {122, "122 - EC_JOBFAILED"},
        {124, "124 - EC_INVALIDPACKETSIZE"},
        {126, "126 - EC_NOTSUPPORTED"},
        {127, "127 - EC_INVALIDTERMINALID"},
        {128, "128 - EC_NOTCONNECTED"},
        {150, "150 - EC_STREAMNOTFOUND"},
        {500, "500 - EC_CONNECTCODEWRONG"},
        {501, "501 - EC_GETSCADAERROR"},
        {502, "502 - EC_SOCKETERROR10053"},
        {503, "503 - EC_SOCKETERROR10061"},
        {504, "504 - EC_SOCKETERROR10065"},
    };
    for (const auto& [code, rendering] : table)
        EXPECT_EQ(FormatResultCode(code), QString::fromLatin1(rendering)) << code;
}

TEST(ResultCodes, UnknownAndNegativeCodesGetAQuestionMark)
{
    // The values lie in gaps or right beside known codes: 106 falls between 105 and 107, and 149
    // and 151 enclose 150. A lookup by range instead of by exact match would fail here.
    for (std::int32_t code : {1, 106, 121, 149, 151, 499, 505})
        EXPECT_EQ(FormatResultCode(code), QString::number(code) + " - ?");
    EXPECT_EQ(FormatResultCode(-1), "-1 - ?");
}

TEST(ResultCodes, ResultCodeTextFillsTheCallersText)
{
    QString text = "old";
    QString& returned = ResultCodeText(EC_TIMEOUT, text);
    // The result refers to the caller's own string, whose old content is replaced, not extended.
    EXPECT_EQ(&returned, &text);
    EXPECT_EQ(text, "80 - EC_TIMEOUT");
}
