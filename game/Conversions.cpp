// Number and text conversions and the item reader used by every file the game reads.
#include "Conversions.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace grb {

namespace {

// What a character is to the item reader, as bits: the reader asks about two or three kinds
// at once for every character of a file, with one look-up.
constexpr std::uint8_t kBlank = 1;
constexpr std::uint8_t kLineEnd = 2;
constexpr std::uint8_t kComma = 4;

constexpr std::array<std::uint8_t, 256> kCharKinds = [] {
    std::array<std::uint8_t, 256> kinds{};
    kinds[static_cast<unsigned char>(' ')] = kBlank;
    kinds[static_cast<unsigned char>('\t')] = kBlank;
    kinds[static_cast<unsigned char>('\r')] = kLineEnd;
    kinds[static_cast<unsigned char>('\n')] = kLineEnd;
    kinds[static_cast<unsigned char>(',')] = kComma;
    return kinds;
}();

bool IsAny(char c, std::uint8_t kinds) {
    return (kCharKinds[static_cast<unsigned char>(c)] & kinds) != 0;
}
bool IsBlank(char c) {
    return IsAny(c, kBlank);
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Length of the longest leading part of `text` that reads as a decimal number
// (optional sign, digits, optional point and digits); 0 when there is none.
std::size_t NumberPrefixLength(std::string_view text) {
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        ++i;
    }
    std::size_t digits = 0;
    while (i < text.size() && IsDigit(text[i])) {
        ++i;
        ++digits;
    }
    if (i < text.size() && text[i] == '.') {
        std::size_t j = i + 1;
        std::size_t fraction = 0;
        while (j < text.size() && IsDigit(text[j])) {
            ++j;
            ++fraction;
        }
        if (fraction > 0 || digits > 0) {
            i = j;
            digits += fraction;
        }
    }
    return digits > 0 ? i : 0;
}

}  // namespace

std::string NumberToText(double value) {
    if (value == 0.0) {
        return " 0";
    }
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.15G", value);
    std::string text = buffer;
    // %G keeps trailing zeros only in exponent form; strip them from the mantissa there too.
    std::size_t exponent = text.find('E');
    std::string mantissa = text.substr(0, exponent);
    std::string tail = exponent == std::string::npos ? "" : text.substr(exponent);
    if (mantissa.find('.') != std::string::npos) {
        while (!mantissa.empty() && mantissa.back() == '0') {
            mantissa.pop_back();
        }
        if (!mantissa.empty() && mantissa.back() == '.') {
            mantissa.pop_back();
        }
    }
    text = mantissa + tail;
    return value > 0 ? " " + text : text;
}

std::string NumberToTrimmedText(double value) {
    return TrimBlanks(NumberToText(value));
}

double TextToNumber(std::string_view text) {
    std::size_t start = 0;
    while (start < text.size() && IsBlank(text[start])) {
        ++start;
    }
    std::string_view rest = text.substr(start);
    std::size_t length = NumberPrefixLength(rest);
    if (length == 0) {
        return 0.0;
    }
    std::string number(rest.substr(0, length));
    return std::strtod(number.c_str(), nullptr);
}

double RoundHalfEven(double value) {
    return std::nearbyint(value);
}

std::optional<std::int16_t> ToInt16(double value) {
    if (!std::isfinite(value)) {
        return std::nullopt;
    }
    double rounded = RoundHalfEven(value);
    if (rounded < std::numeric_limits<std::int16_t>::min() ||
        rounded > std::numeric_limits<std::int16_t>::max()) {
        return std::nullopt;
    }
    return static_cast<std::int16_t>(rounded);
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    const auto lower = [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [&](char x, char y) { return lower(x) == lower(y); });
}

std::string TrimBlanks(std::string_view text) {
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && IsBlank(text[first])) {
        ++first;
    }
    while (last > first && IsBlank(text[last - 1])) {
        --last;
    }
    return std::string(text.substr(first, last - first));
}

std::string ReplaceAll(std::string_view text, std::string_view what, std::string_view with) {
    std::string result;
    result.reserve(text.size());
    std::size_t start = 0;
    for (std::size_t found = text.find(what); found != std::string_view::npos;
         found = text.find(what, start)) {
        result.append(text.substr(start, found - start));
        result.append(with);
        start = found + what.size();
    }
    result.append(text.substr(start));
    return result;
}

bool ItemReader::AtEnd() const {
    return pos_ >= text_.size();
}

void ItemReader::SkipBlanks() {
    while (pos_ < text_.size() && IsBlank(text_[pos_])) {
        ++pos_;
    }
}

void ItemReader::SkipBlanksAndLineEnds() {
    while (pos_ < text_.size() && IsAny(text_[pos_], kBlank | kLineEnd)) {
        ++pos_;
    }
}

// After an item: skip blanks, then one comma or one line end (CR LF, CR or LF) if present.
void ItemReader::FinishItem() {
    SkipBlanks();
    if (pos_ >= text_.size()) {
        return;
    }
    if (text_[pos_] == ',') {
        ++pos_;
    } else if (text_[pos_] == '\r') {
        ++pos_;
        if (pos_ < text_.size() && text_[pos_] == '\n') {
            ++pos_;
        }
    } else if (text_[pos_] == '\n') {
        ++pos_;
    }
}

std::string ItemReader::ReadText() {
    SkipBlanks();
    if (AtEnd()) {
        throw ReadError("input past end of text");
    }
    std::string item;
    if (text_[pos_] == '"') {
        std::size_t close = text_.find('"', pos_ + 1);
        if (close == std::string::npos) {
            close = text_.size();
        }
        item = text_.substr(pos_ + 1, close - pos_ - 1);
        pos_ = close < text_.size() ? close + 1 : close;
        // Anything between the closing quote and the end of the item is dropped.
        while (pos_ < text_.size() && !IsAny(text_[pos_], kComma | kLineEnd)) {
            ++pos_;
        }
    } else {
        std::size_t start = pos_;
        while (pos_ < text_.size() && !IsAny(text_[pos_], kComma | kLineEnd)) {
            ++pos_;
        }
        item = text_.substr(start, pos_ - start);
    }
    FinishItem();
    return item;
}

std::int16_t ItemReader::ReadInt16() {
    SkipBlanksAndLineEnds();
    if (AtEnd()) {
        throw ReadError("input past end of text");
    }
    std::size_t start = pos_;
    while (pos_ < text_.size() && !IsAny(text_[pos_], kComma | kBlank | kLineEnd)) {
        ++pos_;
    }
    std::string_view item(text_.data() + start, pos_ - start);
    FinishItem();
    if (item.empty()) {
        return 0;  // an empty item between two commas reads as 0
    }
    // Plain whole numbers, nearly every item of a level, are read without a detour.
    int whole = 0;
    const char* first = item.data() + (item.front() == '+' ? 1 : 0);
    const char* last = item.data() + item.size();
    if (const auto [end, error] = std::from_chars(first, last, whole);
        error == std::errc() && end == last && last - first <= 6) {
        if (whole < INT16_MIN || whole > INT16_MAX) {
            throw ReadError("number " + std::string(item) + " is outside the 16-bit range");
        }
        return static_cast<std::int16_t>(whole);
    }
    if (NumberPrefixLength(item) != item.size()) {
        throw ReadError("item \"" + std::string(item) + "\" is not a number");
    }
    std::optional<std::int16_t> value = ToInt16(TextToNumber(item));
    if (!value) {
        throw ReadError("number " + std::string(item) + " is outside the 16-bit range");
    }
    return *value;
}

}  // namespace grb
