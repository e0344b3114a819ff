#pragma once
#include "platform/sys/MessageTarget.h"

// The messages between the wizard host, its pages and their openers. All are sent, never posted.
namespace wizard {

// To a new form's further-steps page: store your choices (wParam the form record, lParam its ID).
constexpr unsigned StoreFormMessage = sys::WM_APP + 401;
// A command with a code in wParam.
constexpr unsigned CommandMessage = sys::WM_APP + 402;
// To the host: the first (wParam) and last (lParam) sheet of the page.
constexpr unsigned BoundsMessage = sys::WM_APP + 404;
// To the host: a zero-terminated text (wParam) for the information line.
constexpr unsigned InfoTextMessage = sys::WM_APP + 408;
// To the host: add the page (wParam) with a value for its start (lParam). To a page: its own data.
constexpr unsigned AddPageMessage = sys::WM_APP + 414;
// A request to the page, with a code in wParam.
constexpr unsigned PageRequestMessage = sys::WM_APP + 421;

// Codes of `CommandMessage`.
constexpr sys::WParam NextCode = 5;
constexpr sys::WParam BackCode = 6;
constexpr sys::WParam FinishCode = 7;
constexpr sys::WParam CancelBusyCode = 8;
constexpr sys::WParam BusyCode = 11;
constexpr sys::WParam StepsChangedCode = 12;

// Codes of `PageRequestMessage`.
constexpr sys::WParam InitialiseCode = 1;
constexpr sys::WParam PageControlCode = 2;
constexpr sys::WParam StoreRecordCode = 3;
// The user leaves the page without Finish: a page answers `LeaveStay` to keep him there.
constexpr sys::WParam LeaveCode = 4;
constexpr sys::LResult LeaveStay = 1;
// lParam of `LeaveCode` when nobody may be asked (the station locks): the page leaves and tells
// what it drops.
constexpr sys::LParam LeaveUnasked = 1;

// A page's answers to Finish.
constexpr sys::LResult FinishDone = 0;
constexpr sys::LResult FinishAbandon = 1;
constexpr sys::LResult FinishStay = 2;
constexpr sys::LResult FinishDoneQuietly = 3;

// The view registry ids of the host and of the pages built here.
constexpr int HostViewID = 3;
constexpr int NewServerViewID = 2;
constexpr int NewReportViewID = 6;
constexpr int NewFormViewID = 10;
constexpr int ExportViewID = 12;
// The views whose new forms get their further steps here.
constexpr int GraphFormViewID = 201;
constexpr int TableFormViewID = 202;

} // namespace wizard
