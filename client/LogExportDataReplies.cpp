// Replies to the logged-data request: the tree form and the text lines of legacy servers.
#include "client/LogExportDataTask.h"

#include "client/ServerDateTexts.h"
#include "foundation/NaNCodes.h"
#include "foundation/TimeUtils.h"
#include "model/KPTObject.h"
#include "platform/rtl/FloatFormat.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/TextDecoding.h"
#include "protocol/ResultCodes.h"

#include <QBuffer>
#include <algorithm>
#include <cstring>

void TLogExportDataTask::HandleReply(TScadaReply* reply, std::uint32_t tag)
{
    WatchReply(false);
    std::int32_t failure = 0;
    if (reply->PayloadLength != 6) {
        failure = ReplyFailureResult(reply);
    } else if (ReplyMode <= 1) {
        if (!reply->Stream) {
            failure = EC_STREAMNOTFOUND;
        } else {
            try {
                if (ReplyMode == 1)
                    ReadTreeReply(reply->Stream.get(), tag);
                else
                    ReadTextReply(reply->Stream.get(), tag);
            } catch (const EKPTError&) {
                failure = EC_INVALIDPACKETSIZE;
            } catch (const rtl::EOutOfMemory&) {
                failure = EC_OUTOFMEMORY;
            } catch (const std::exception&) {
                failure = EC_EXCEPTION;
            }
        }
    }

    for (const auto& item : Items)
        if (item->Tag == tag)
            item->Tag = 0;

    if (Probe) {
        // A probe that fails leaves the default date format; the data pass still goes.
        Probe = false;
        DataPassDue = true;
        Advance();
        return;
    }
    if (failure != 0)
        NoteFailure(failure);
    if (std::all_of(Items.begin(), Items.end(), [](const auto& item) { return item->Tag == 0; })) {
        EndDue = true;
        // The rows go out from the event loop, not from the connection's message handling: a file
        // chooser opened in there would hold back every later reply of the connection while it
        // is up, and the views on it would wait for their data that long.
        Defer();
    }
}

void TLogExportDataTask::ReadTreeReply(QIODevice* stream, std::uint32_t /*tag*/)
{
    TKPTObject tree;
    tree.LoadFromStream(stream);
    for (TKPTNode* rowNode : tree.Children()) {
        if (rowNode->ID != 1)
            continue;
        double time = 0;
        if (!rowNode->GetChildDouble(1, time))
            continue;
        TDataRow* row = AddRow(LocalToUniversalTime(time));
        int k = 0;
        for (TKPTNode* valueNode : rowNode->Children()) {
            if (valueNode->ID != 2)
                continue;
            if (valueNode->Size() > 0) {
                std::uint8_t value[8] = {};
                std::memcpy(value, valueNode->Data(), std::min<std::uint32_t>(valueNode->Size(), sizeof value));
                SetCellRaw(*row, k, value);
            }
            ++k;
        }
    }
}

void TLogExportDataTask::ReadTextReply(QIODevice* stream, std::uint32_t tag)
{
    rtl::TStringList lines;
    lines.SetText(rtl::DecodeTextBytes(stream->readAll()));
    const QChar decimal = rtl::ThreadFormatSettings().DecimalSeparator;
    const int itemCount = static_cast<int>(Items.size());

    // The column after `column`: that of the next item this request asked for, counted from 1.
    const auto nextColumn = [&](int column) {
        if (column >= itemCount)
            return column + 1;
        for (int i = column; i < itemCount; ++i)
            if (Items[static_cast<std::size_t>(i)]->Tag == tag)
                return i + 1;
        return itemCount + 1;
    };

    for (int li = 1; li < lines.Count(); ++li) {
        const QString& line = lines[li];
        const int length = static_cast<int>(line.size());
        QString token;
        int column = 0;
        TDataRow* row = nullptr;
        int p = 1; // positions count from 1
        while (p <= length) {
            int q = p;
            if (p == 1 && Probe) {
                // Probe lines may carry a prefix before the time; reading starts behind it.
                if (length >= 9 && line.startsWith(QLatin1String(";Sample")))
                    q = 8;
                if (length >= 6 && line.startsWith(QLatin1String(";Avg")))
                    q = 5;
            }
            const QChar c = line[q - 1];
            const bool separator = c == QLatin1Char(';');
            if (!separator) {
                if (column == 0)
                    token += c;
                else if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('-') ||
                         c == QLatin1Char('E'))
                    token += c;
                else if (c == QLatin1Char('.') || c == QLatin1Char(','))
                    token += decimal;
            }
            if (!separator && q != length) {
                p = q + 1;
                continue;
            }

            if (column == 0) {
                if (Probe) {
                    DateFormat = DetectDateFormat(token);
                    if (!DateFormat.isEmpty())
                        return;
                    break;
                }
                double time = 0;
                // Compared in universal time, a line of the hour the clock repeats that lies
                // before the present is kept also when its local time reads later than now.
                row = ParseDateText(token, DateFormat, time) &&
                              IsAtOrBefore(LocalToUniversalTime(time), ToUniversalTime)
                          ? AddRow(LocalToUniversalTime(time))
                          : nullptr;
            } else {
                if (column > itemCount)
                    break;
                if (row) {
                    double value = 0;
                    if (token.isEmpty())
                        value = MakeNaNDouble(1, true);
                    else if (!rtl::TryStrToFloat(token, value))
                        value = 0;
                    SetCellValue(*row, column - 1, value);
                }
            }
            token.clear();
            column = nextColumn(column);
            p = q + 1;
        }
    }
}
