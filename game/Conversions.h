// Number and text conversions and the item reader used by every file the game reads.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace grb {

// Thrown by ItemReader and the checked conversions; the caller decides what the user sees.
class ReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Number to text: a blank before a non-negative number, a point as decimal separator, at most
// 15 significant digits, no trailing zeros (" 7", "-2.5", " 1.4142135623731").
std::string NumberToText(double value);
// NumberToText without its leading blank, for file names and messages.
std::string NumberToTrimmedText(double value);

// Text to number: the longest leading part that reads as a decimal number, 0 when none.
double TextToNumber(std::string_view text);

// Real to integer: nearest whole number, a half going to the even neighbour.
double RoundHalfEven(double value);
// RoundHalfEven into the 16-bit signed range; nullopt when it does not fit.
std::optional<std::int16_t> ToInt16(double value);

// Removes leading and trailing blanks.
std::string TrimBlanks(std::string_view text);

// Whether the texts are equal when Latin letters of either case count as the same.
bool SameIgnoringCase(std::string_view a, std::string_view b);

// Every occurrence of `what` (not empty) in `text` replaced by `with`, from left to right.
std::string ReplaceAll(std::string_view text, std::string_view what, std::string_view with);

// Reads a text item by item. An item ends at a comma or a line end; a number also ends at a
// blank, and blanks around it are skipped; a quoted item yields the text between the quotes.
class ItemReader {
public:
    explicit ItemReader(std::string text) : text_(std::move(text)) {}

    // The next item as text. Throws ReadError at the end of the text.
    std::string ReadText();
    // The next item as a whole number in the 16-bit signed range. Throws ReadError at the
    // end of the text and for an item that is not such a number.
    std::int16_t ReadInt16();
    bool AtEnd() const;

private:
    void SkipBlanks();
    void SkipBlanksAndLineEnds();
    void FinishItem();

    std::string text_;
    std::size_t pos_ = 0;
};

}  // namespace grb
