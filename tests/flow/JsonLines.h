// A small JSON reader for the lines grbsim prints, enough to look into them field by field.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace grb::test {

struct Json;
using JsonArray = std::vector<Json>;
using JsonObject = std::map<std::string, Json, std::less<>>;

struct Json {
    std::variant<std::nullptr_t, bool, double, std::string, std::shared_ptr<JsonArray>,
                 std::shared_ptr<JsonObject>>
        value;

    bool IsObject() const { return std::holds_alternative<std::shared_ptr<JsonObject>>(value); }
    bool IsArray() const { return std::holds_alternative<std::shared_ptr<JsonArray>>(value); }
    bool IsNumber() const { return std::holds_alternative<double>(value); }
    bool IsString() const { return std::holds_alternative<std::string>(value); }
    bool IsBool() const { return std::holds_alternative<bool>(value); }

    const JsonObject& Object() const { return *std::get<std::shared_ptr<JsonObject>>(value); }
    const JsonArray& Array() const { return *std::get<std::shared_ptr<JsonArray>>(value); }
    double Number() const { return std::get<double>(value); }
    int Int() const { return static_cast<int>(Number()); }
    const std::string& String() const { return std::get<std::string>(value); }
    bool Bool() const { return std::get<bool>(value); }

    bool Has(std::string_view key) const { return IsObject() && Object().count(key) > 0; }
    // The member `key`; throws when this is not an object or has no such member.
    const Json& operator[](std::string_view key) const {
        const auto found = Object().find(key);
        if (found == Object().end()) {
            throw std::out_of_range("no member \"" + std::string(key) + "\"");
        }
        return found->second;
    }
    const Json& operator[](std::size_t index) const { return Array().at(index); }
};

class JsonParser {
public:
    explicit JsonParser(std::string_view text) : text_(text) {}

    // The whole text as one value; throws std::runtime_error on anything malformed.
    Json ParseAll() {
        Json result = ParseValue();
        SkipBlanks();
        if (pos_ != text_.size()) {
            Fail("text after the value");
        }
        return result;
    }

private:
    [[noreturn]] void Fail(const std::string& what) const {
        throw std::runtime_error("JSON at " + std::to_string(pos_) + ": " + what);
    }
    void SkipBlanks() {
        while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t' ||
                                       text_[pos_] == '\r' || text_[pos_] == '\n')) {
            ++pos_;
        }
    }
    bool Take(char c) {
        SkipBlanks();
        if (pos_ < text_.size() && text_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }
    void Expect(char c) {
        if (!Take(c)) {
            Fail(std::string("expected '") + c + "'");
        }
    }
    bool TakeWord(std::string_view word) {
        if (text_.substr(pos_, word.size()) == word) {
            pos_ += word.size();
            return true;
        }
        return false;
    }

    Json ParseValue() {
        SkipBlanks();
        if (pos_ >= text_.size()) {
            Fail("unexpected end");
        }
        const char c = text_[pos_];
        if (c == '{') {
            return ParseObject();
        }
        if (c == '[') {
            return ParseArray();
        }
        if (c == '"') {
            return Json{ParseString()};
        }
        if (TakeWord("true")) {
            return Json{true};
        }
        if (TakeWord("false")) {
            return Json{false};
        }
        if (TakeWord("null")) {
            return Json{nullptr};
        }
        return ParseNumber();
    }

    Json ParseObject() {
        Expect('{');
        auto object = std::make_shared<JsonObject>();
        if (!Take('}')) {
            do {
                SkipBlanks();
                std::string key = ParseString();
                Expect(':');
                if (!object->emplace(key, ParseValue()).second) {
                    Fail("member \"" + key + "\" twice");
                }
            } while (Take(','));
            Expect('}');
        }
        return Json{object};
    }

    Json ParseArray() {
        Expect('[');
        auto array = std::make_shared<JsonArray>();
        if (!Take(']')) {
            do {
                array->push_back(ParseValue());
            } while (Take(','));
            Expect(']');
        }
        return Json{array};
    }

    std::string ParseString() {
        if (pos_ >= text_.size() || text_[pos_] != '"') {
            Fail("expected a string");
        }
        ++pos_;
        std::string out;
        while (pos_ < text_.size() && text_[pos_] != '"') {
            char c = text_[pos_++];
            if (static_cast<unsigned char>(c) < 0x20) {
                Fail("raw control character in a string");
            }
            if (c != '\\') {
                out += c;
                continue;
            }
            if (pos_ >= text_.size()) {
                Fail("escape at the end");
            }
            c = text_[pos_++];
            switch (c) {
                case '"':
                case '\\':
                case '/':
                    out += c;
                    break;
                case 'n':
                    out += '\n';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'u': {
                    const unsigned code =
                        std::stoul(std::string(text_.substr(pos_, 4)), nullptr, 16);
                    pos_ += 4;
                    if (code >= 0x80) {
                        Fail("only ASCII \\u escapes are read here");
                    }
                    out += static_cast<char>(code);
                    break;
                }
                default:
                    Fail("unknown escape");
            }
        }
        if (pos_ >= text_.size()) {
            Fail("unterminated string");
        }
        ++pos_;
        return out;
    }

    Json ParseNumber() {
        const std::size_t start = pos_;
        while (pos_ < text_.size() &&
               std::string_view("+-0123456789.eE").find(text_[pos_]) != std::string_view::npos) {
            ++pos_;
        }
        if (start == pos_) {
            Fail("unexpected character");
        }
        std::istringstream in{std::string(text_.substr(start, pos_ - start))};
        double number = 0;
        in >> number;
        if (!in || in.peek() != std::char_traits<char>::eof()) {
            Fail("bad number");
        }
        return Json{number};
    }

    std::string_view text_;
    std::size_t pos_ = 0;
};

// One JSON object per non-empty line.
inline std::vector<Json> ParseJsonLines(const std::string& text) {
    std::vector<Json> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty()) {
            lines.push_back(JsonParser(line).ParseAll());
        }
    }
    return lines;
}

}  // namespace grb::test
