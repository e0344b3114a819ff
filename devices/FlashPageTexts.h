/*
 * Gives names to the numeric text ids of the flash page's labels, messages and log lines. Most are
 * used by name, but FirstFaultTextID and FirstStatusTextID each open a run in which a fault or
 * status picks its own id, so the numbers inside those runs are taken although no constant shows
 * them.
 */
#pragma once
#include <cstdint>

// The text ids of the flash page.
namespace flashtext {

constexpr std::int32_t UnreadableTextID = 99661;
constexpr std::int32_t LineTextID = 99662;
// The run has room for ten ids, 99663 to 99672; the next number already belongs to
// OtherSessionTextID.
constexpr std::int32_t FirstFaultTextID = 99663; // one per fault from NoStartCode to OutsideBanks
constexpr std::int32_t BeyondAddressSpaceTextID = 121000;
constexpr std::int32_t ForAnotherDeviceTextID = 143100;
// From here to FullTextID the ids follow the order of TRefusal from OtherSession to Full.
// AlreadyListed and NoDevice have no id in this row.
constexpr std::int32_t OtherSessionTextID = 99673;
constexpr std::int32_t OtherTerminalTextID = 99674;
constexpr std::int32_t OtherTypeTextID = 99675;
constexpr std::int32_t OtherBanksTextID = 99676;
constexpr std::int32_t FullTextID = 99677;
constexpr std::int32_t DoneTextID = 99678;
constexpr std::int32_t NotDoneTextID = 99679;

constexpr std::int32_t GroupTextID = 121001;
constexpr std::int32_t FileLabelTextID = 121002;
constexpr std::int32_t OpenFileTextID = 121003;
constexpr std::int32_t FlashTextID = 121004;
constexpr std::int32_t AbortTextID = 121005;
constexpr std::int32_t ClearListTextID = 121006;
constexpr std::int32_t AddressColumnTextID = 121007;
constexpr std::int32_t DeviceColumnTextID = 121008;
constexpr std::int32_t VersionColumnTextID = 121009;
constexpr std::int32_t StatusColumnTextID = 121010;
// Status s has the id 121011 + s - 1: the failed checksum, 7, gives 121017, and the time-out, 11,
// gives 121021, right before the next constant. Status 0 has no text, as the same sum would land
// on the status column's heading.
constexpr std::int32_t FirstStatusTextID = 121011; // statuses 1 to 11

// Log lines of the bus statuses 10 to 17.
constexpr std::int32_t HaltingMainAppTextID = 121022;
constexpr std::int32_t MainAppHaltedTextID = 121023;
constexpr std::int32_t CommSuspendedTextID = 121024;
constexpr std::int32_t CommResumedTextID = 121025;
constexpr std::int32_t TerminalResetTextID = 121026;
constexpr std::int32_t DoneWithErrorsTextID = 121027;
constexpr std::int32_t DoneLogTextID = 121028;
constexpr std::int32_t BusAbortedTextID = 121029;
// Lies past the ids 121022 to 121029, which are eight in a row, as many as the bus statuses 10 to
// 17.
constexpr std::int32_t BoardHaltingTextID = 121030;
constexpr std::int32_t BoardHaltedTextID = 121031;
constexpr std::int32_t BoardResetTextID = 121032;
constexpr std::int32_t SuccessNoticeTextID = 121033;
constexpr std::int32_t FailureNoticeTextID = 121034;

// How an upload ended, and what it left.
constexpr std::int32_t RefusedTextID = 121035;
constexpr std::int32_t LinkLostTextID = 121036;
constexpr std::int32_t TimedOutTextID = 121037;
constexpr std::int32_t AlreadyDoneTextID = 121038;
constexpr std::int32_t NoticeIgnoredTextID = 121039;
constexpr std::int32_t ServerHasImageTextID = 121040;
constexpr std::int32_t SendingTextID = 121041;
constexpr std::int32_t NotEveryBoardTextID = 121042;
constexpr std::int32_t NewFirmwareTextID = 121043;
constexpr std::int32_t InBootLoaderTextID = 121044;
constexpr std::int32_t OldFirmwareTextID = 121045;
constexpr std::int32_t EmptyListTextID = 121046;

// The chosen terminal's boards.
constexpr std::int32_t BoardsOfTerminalTextID = 121047;
constexpr std::int32_t NoTerminalTextID = 121048;
constexpr std::int32_t AddBoardsTextID = 121049;
// The ids from 121000 up to this one leave no gap, so none can be slipped in between without
// renumbering.
constexpr std::int32_t CloseWhileUploadingTextID = 121050;

} // namespace flashtext
