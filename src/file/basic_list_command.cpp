// imgfile list: a tokenized BASIC program already on the host, as text.
#include <cstdio>
#include <string>
#include <vector>

#include "command/exit_status.h"
#include "command/standard_output.h"
#include "common/messages.h"
#include "file/basic_listing.h"
#include "file/file_commands.h"
#include "file/host_file.h"

// Lists the host file named by the first operand. A damaged program is written out only under
// --force, and the run still fails.
int runBasicList(const Invocation& invocation) {
    const char* hostPath = invocation.operands[0];
    std::vector<std::uint8_t> bytes;
    if (!readHostFile(hostPath, bytes)) {
        return kExitFailure;
    }
    std::string text;
    const ListingOutcome outcome = listBasicProgram(hostPath, bytes, text);
    // The fault line is already on standard error at this point; without --force, nothing of a
    // damaged program reaches standard output.
    if (outcome == ListingOutcome::Damaged && !invocation.has("--force")) {
        return kExitFailure;
    }
    std::fwrite(text.data(), 1, text.size(), stdout);
    if (!standardOutputComplete()) {
        printMessage<Message::StandardOutputWriteFailed>(stderr);
        return kExitFailure;
    }
    // Damaged gets here only under --force: the lines before the damage have been printed, but the
    // exit status still reports failure.
    return outcome == ListingOutcome::Listed ? kExitSuccess : kExitFailure;
}
