// The state of play as JSON.
#include "PlayState.h"

#include <cstdio>
#include <sstream>

namespace grb {

std::string JsonString(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    char buffer[8];
                    std::snprintf(buffer, sizeof buffer, "\\u%04x", static_cast<unsigned>(c));
                    out += buffer;
                } else {
                    out += c;
                }
        }
    }
    return out + "\"";
}

std::string PlayStateJson(const GameState& s) {
    std::ostringstream out;
    out << "\"board\":[";
    for (int row = 0; row < kRows; ++row) {
        out << (row ? ",[" : "[");
        for (int column = 0; column < kColumns; ++column) {
            out << (column ? "," : "") << s.intBoard[column][row];
        }
        out << "]";
    }
    out << "],\"player\":{\"x\":" << s.intPlayerX << ",\"y\":" << s.intPlayerY
        << ",\"frame\":" << s.intPlayerFrame
        << ",\"direction\":" << JsonString(s.strPlayerDirection) << "}";
    out << ",\"apples\":" << s.intApplesLeft << ",\"enemies\":[";
    for (int i = 1; i <= s.intEnemyCount; ++i) {
        const EnemyRec& e = s.Enemies[i];
        out << (i > 1 ? "," : "") << "{\"x\":" << e.intX << ",\"y\":" << e.intY
            << ",\"frame\":" << e.intFrame << "}";
    }
    out << "],\"holes\":[";
    for (int i = 1; i <= s.intHoleCount; ++i) {
        out << (i > 1 ? "," : "") << "{\"x\":" << s.Holes[i].intX << ",\"y\":" << s.Holes[i].intY
            << "}";
    }
    out << "]";
    return out.str();
}

}  // namespace grb
