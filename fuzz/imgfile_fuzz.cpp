// libFuzzer entry: imgfile reading damaged file systems (see the body).
#include <cstdlib>

#include "imgfile_fuzz_body.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (runImgfileFuzzInput(data, size) != 0) {
        std::abort();
    }
    return 0;
}
