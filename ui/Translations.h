// The player's language: the translations of the game's texts, where there are any.
#pragma once

#include <QLocale>
#include <filesystem>

namespace grb {

// Loads the translation of the texts for the user's languages (`locale`, the system's by
// default), from "translations/grubbleton_LANGUAGE.qm" in the game's Media folder, and lets the
// texts of the rules and the flow go through it too. Where none is found every text stays as
// written, in Russian. Qt's own texts follow: in the player's language where the game has a
// translation for it, else in Russian. Returns whether a translation of the game was loaded.
bool InstallTranslations(const std::filesystem::path& media, const QLocale& locale = QLocale());

}  // namespace grb
