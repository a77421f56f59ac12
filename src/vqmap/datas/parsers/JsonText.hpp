#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vqmap {

// A JSON value written back as compact text while a streaming parser reports it (a property
// whose value is an object or an array is kept as this text). Numbers keep the form they were
// written in; strings are escaped again. Order of effects: the events in the parser's order.
class JsonText {
public:
    void clear();
    void null() { scalar("null"); }
    void boolean(bool value) { scalar(value ? "true" : "false"); }
    void number(std::string_view written) { scalar(written); }
    void integer(std::int64_t value);
    void unsignedInteger(std::uint64_t value);
    void string(std::string_view value);
    void key(std::string_view name);
    void open(char bracket);
    void close(char bracket);

    const std::string& text() const { return text_; }
    // Open arrays and objects.
    std::size_t depth() const { return depth_; }

private:
    void separate();
    void scalar(std::string_view written);
    void quoted(std::string_view value);

    std::string text_;
    std::size_t depth_ = 0;
    // Whether the next value needs a comma before it (it is not the first of its container, nor a
    // member value that follows its key).
    bool needComma_ = false;
};

}  // namespace vqmap
