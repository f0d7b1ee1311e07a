#pragma once

#include <cstddef>
#include <cstdint>

// The line-chain walk and the lister over arbitrary bytes taken as a saved
// tokenized BASIC program. Returns 0, or the number of the first invariant
// found broken (see the .cpp).
int runBasicListingFuzzInput(const std::uint8_t* data, std::size_t size);
