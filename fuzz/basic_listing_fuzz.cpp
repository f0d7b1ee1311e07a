// libFuzzer entry: the BASIC line chain and lister over arbitrary bytes (see
// the body).
#include <cstdlib>

#include "basic_listing_fuzz_body.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (runBasicListingFuzzInput(data, size) != 0) {
        std::abort();
    }
    return 0;
}
