// A small writer of one JSON document to a stream: objects, arrays, numbers,
// booleans, null and UTF-8 strings, with the commas between members placed
// for the caller. The text goes out in blocks, so a long listing is never
// held whole.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

class JsonWriter {
public:
    explicit JsonWriter(std::FILE* stream) : stream_(stream) {}
    ~JsonWriter() { flush(); }
    JsonWriter(const JsonWriter&) = delete;
    JsonWriter& operator=(const JsonWriter&) = delete;

    void beginObject();
    void endObject();
    void beginArray();
    void endArray();
    // The name of the next member of the object being written.
    void key(std::string_view name);

    void number(std::int64_t value);
    void boolean(bool value);
    void null();
    // UTF-8 text; quotes, backslashes and control characters are escaped.
    void string(std::string_view text);

    // Ends the document with a line break and writes out what is held.
    void finish();

private:
    void beforeValue();
    void quoted(std::string_view text);
    void put(std::string_view text);
    void flush();

    std::FILE* stream_;
    std::string buffer_;
    // Per open object or array: whether it has a member yet.
    std::vector<bool> hasMember_;
    bool afterKey_ = false;
};
