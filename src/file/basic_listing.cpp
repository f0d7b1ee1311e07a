/*
 * Turns a tokenized BASIC program into console text. When its chain of lines is broken, one
 * message goes to standard error, giving the program's name, the byte offset of the fault, the
 * line number when one is known, and a reason looked up in a table of fault messages.
 */
#include "file/basic_listing.h"

#include <cstdio>
#include <string>

#include "basic/program_listing.h"
#include "common/disk_text.h"
#include "common/enum_messages.h"
#include "common/messages.h"

namespace {

struct FaultReason {
    ChainFault value;
    Message reason;
};

// Maps each chain fault to its reason text. For a fault the table does not list, find gives null
// and printFault prints an empty reason.
constexpr auto kFaultReasons = enumMessages<FaultReason>(ChainFault::NoBytes, {
    {ChainFault::NoBytes, Message::ListingNoBytes},
    {ChainFault::LinkNotForward, Message::ListingLinkNotForward},
    {ChainFault::LinkDisagrees, Message::ListingLinkDisagrees},
    {ChainFault::LineUnended, Message::ListingLineUnended},
    {ChainFault::ZeroLinkMissing, Message::ListingZeroLinkMissing},
});

void printFault(const char* name, const ProgramChain& chain) {
    const FaultReason* entry = kFaultReasons.find(chain.fault);
    const std::string reason = entry != nullptr ? message_table::consoleLine(entry->reason, nullptr, 0) : "";
    const auto offset = static_cast<long long>(chain.faultOffset);
    if (chain.faultHasNumber) {
        printMessage<Message::ListingFaultAtLine>(stderr, name, static_cast<int>(chain.faultNumber), offset,
                                                  reason);
    } else {
        printMessage<Message::ListingFault>(stderr, name, offset, reason);
    }
}

}  // namespace

ListingOutcome listBasicProgram(const char* name, std::span<const std::uint8_t> bytes, std::string& text) {
    const ProgramListing listing = listProgram(bytes);
    // The text is converted even when the program is damaged, so the caller gets every line before
    // the damage.
    text = diskTextToConsole(listing.text);
    if (listing.chain.fault == ChainFault::None) {
        return ListingOutcome::Listed;
    }
    printFault(name, listing.chain);
    return ListingOutcome::Damaged;
}
