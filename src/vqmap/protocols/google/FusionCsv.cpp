#include "vqmap/protocols/google/FusionCsv.hpp"

#include <utility>

namespace vqmap {

namespace {

// The reader's position and the record being built.
class CsvReader {
public:
    explicit CsvReader(std::string_view text) : text_(text) {}

    std::vector<FusionCsv::Record> readAll() {
        while (at_ < text_.size()) {
            const char ch = text_[at_++];
            if (ch == '"' && !begun_) {
                begun_ = true;
                quoted_ = true;
                readQuoted();
            } else if (ch == ',') {
                endField();
            } else if (ch == '\n') {
                endRecord();
            } else {
                begun_ = true;
                field_ += ch;
            }
        }
        endRecord();
        return std::move(records_);
    }

private:
    // From just after an opening quote to just after its closing quote (or the end of the text).
    void readQuoted() {
        while (at_ < text_.size()) {
            const char ch = text_[at_++];
            if (ch != '"') {
                field_ += ch;
            } else if (at_ < text_.size() && text_[at_] == '"') {
                field_ += '"';
                ++at_;
            } else {
                break;
            }
        }
        quotedLength_ = field_.size();
    }
    void endField() {
        record_.push_back(std::move(field_));
        field_.clear();
        begun_ = false;
        quoted_ = false;
        quotedLength_ = 0;
    }
    void endRecord() {
        // The carriage return of a CRLF line end, when it stands outside the quotes.
        if (field_.size() > quotedLength_ && field_.back() == '\r') field_.pop_back();
        const bool blankLine = record_.empty() && field_.empty() && !quoted_;
        if (!blankLine) {
            endField();
            records_.push_back(std::move(record_));
        }
        record_.clear();
        field_.clear();
        begun_ = false;
        quoted_ = false;
        quotedLength_ = 0;
    }

    std::string_view text_;
    std::size_t at_ = 0;
    std::vector<FusionCsv::Record> records_;
    FusionCsv::Record record_;
    std::string field_;
    bool begun_ = false;            // the field under way has a character or an opening quote
    bool quoted_ = false;           // the field under way began with a quote
    std::size_t quotedLength_ = 0;  // how much of field_ came from inside quotes
};

}  // namespace

std::vector<FusionCsv::Record> FusionCsv::parse(std::string_view text) { return CsvReader(text).readAll(); }

}  // namespace vqmap
