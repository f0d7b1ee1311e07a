/*
 * Collects output bytes in a 64 KiB buffer and passes them on to a ReplacementFile when the buffer
 * is full and at finish. The first drain begins the file, and any failure is remembered until
 * finish reports it.
 */
#include "conv/output_sink.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

OutputSink::OutputSink(std::string path) : path_(std::move(path)) {}

void OutputSink::write(const std::uint8_t* bytes, std::size_t length) {
    // Counts every byte handed in, whether or not it reached the file.
    written_ += static_cast<std::int64_t>(length);
    while (length > 0) {
        if (buffered_ == buffer_.size()) {
            drain();
        }
        const std::size_t taken = std::min(length, buffer_.size() - buffered_);
        std::memcpy(buffer_.data() + buffered_, bytes, taken);
        buffered_ += taken;
        bytes += taken;
        length -= taken;
    }
}

void OutputSink::drain() {
    if (!opened_) {
        opened_ = true;
        cannotCreate_ = !file_.begin(path_);
    }
    // Once failed it stays failed, and the buffer is still emptied, so later writes go on without
    // error until finish.
    failed_ = failed_ || cannotCreate_ || !file_.write(buffer_.data(), buffered_);
    buffered_ = 0;
}

bool OutputSink::finish(Refusal& refusal) {
    drain();
    if (cannotCreate_) {
        return refuseFile(refusal, Problem::CannotCreateOutput, path_, file_.error().number, file_.error().path);
    }
    // Commits only if every drain succeeded; otherwise the file is abandoned before the refusal.
    if (failed_ || !file_.commit()) {
        file_.abandon();
        return refuseFile(refusal, Problem::OutputWriteFailed, path_, file_.error().number, file_.error().path);
    }
    return true;
}
