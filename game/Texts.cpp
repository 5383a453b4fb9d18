// The texts the player reads, passed through the program's translator.
#include "Texts.h"

#include <atomic>

namespace grb {

namespace {

// Set once at start; the level proofs of the editor read it from their own thread.
std::atomic<Translator> gTranslator{nullptr};

}  // namespace

void SetTranslator(Translator translator) {
    gTranslator.store(translator);
}

std::string Translate(const char* context, const char* text) {
    const Translator translator = gTranslator.load();
    return translator != nullptr ? translator(context, text) : std::string(text);
}

std::string FillIn(std::string_view text, std::initializer_list<std::string_view> values) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] == '%' && at + 1 < text.size() && text[at + 1] >= '1' && text[at + 1] <= '9') {
            const std::size_t index = static_cast<std::size_t>(text[at + 1] - '1');
            if (index < values.size()) {
                out += values.begin()[index];
                ++at;
                continue;
            }
        }
        out += text[at];
    }
    return out;
}

}  // namespace grb
