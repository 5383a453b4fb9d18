// The texts the player reads: each one passes through Translate, so that a translation can be
// added without touching the code. The texts are written in Russian, the game's own language.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace grb {

// Gives the player's wording of `text`, written in Russian, from the translations of `context`.
using Translator = std::string (*)(const char* context, const char* text);

// The program sets its translator once at start, before any text is shown; until then, and
// where none is set (the headless tools), every text stays as written.
void SetTranslator(Translator translator);

// `context` and `text` must be string literals, so that the translation tools find them.
std::string Translate(const char* context, const char* text);

// The text with %1 ... %9 replaced by the values in order, in one pass: a value that itself
// holds "%2" stays as it is.
std::string FillIn(std::string_view text, std::initializer_list<std::string_view> values);

}  // namespace grb
