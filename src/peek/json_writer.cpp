/*
 * Gathers JSON text in buffer_ and writes it to the stream in blocks of at least 64 KiB, then
 * again on finish or destruction. hasMember_ keeps one flag per open object or array so
 * beforeValue can place the commas, and afterKey_ lets a value follow its key without one.
 */
#include "peek/json_writer.h"

#include <cinttypes>

namespace {

constexpr std::size_t kBlockSize = 64 * 1024;

}  // namespace

// For {"a":1,"b":2}, the comma goes in before key b, while 1 and 2 follow their keys directly.
void JsonWriter::beforeValue() {
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    if (!hasMember_.empty()) {
        if (hasMember_.back()) {
            put(",");
        }
        hasMember_.back() = true;
    }
}

void JsonWriter::beginObject() {
    beforeValue();
    put("{");
    hasMember_.push_back(false);
}

void JsonWriter::endObject() {
    hasMember_.pop_back();
    put("}");
}

void JsonWriter::beginArray() {
    beforeValue();
    put("[");
    hasMember_.push_back(false);
}

void JsonWriter::endArray() {
    hasMember_.pop_back();
    put("]");
}

void JsonWriter::key(std::string_view name) {
    beforeValue();
    quoted(name);
    put(":");
    afterKey_ = true;
}

void JsonWriter::number(std::int64_t value) {
    beforeValue();
    // 24 bytes fit the longest value, -9223372036854775808 (20 characters), together with its
    // terminator.
    char text[24];
    std::snprintf(text, sizeof text, "%" PRId64, value);
    put(text);
}

void JsonWriter::boolean(bool value) {
    beforeValue();
    put(value ? "true" : "false");
}

void JsonWriter::null() {
    beforeValue();
    put("null");
}

void JsonWriter::string(std::string_view text) {
    beforeValue();
    quoted(text);
}

void JsonWriter::quoted(std::string_view text) {
    put("\"");
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            buffer_ += '\\';
            buffer_ += c;
        } else if (byte < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
            buffer_ += escaped;
        } else {
            buffer_ += c;
        }
    }
    put("\"");
}

void JsonWriter::finish() {
    put("\n");
    flush();
}

void JsonWriter::put(std::string_view text) {
    buffer_ += text;
    // A block can run past kBlockSize by the size of the last piece added.
    if (buffer_.size() >= kBlockSize) {
        flush();
    }
}

void JsonWriter::flush() {
    if (!buffer_.empty()) {
        std::fwrite(buffer_.data(), 1, buffer_.size(), stream_);
        buffer_.clear();
    }
}
