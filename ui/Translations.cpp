// The player's language: the translations of the game's texts, where there are any.
#include "Translations.h"

#include <QCoreApplication>
#include <QString>
#include <QTranslator>

#include "Texts.h"

namespace grb {

namespace {

std::string TranslateWithQt(const char* context, const char* text) {
    return QCoreApplication::translate(context, text).toStdString();
}

}  // namespace

bool InstallTranslations(const std::filesystem::path& media, const QLocale& locale) {
    auto* translator = new QTranslator(QCoreApplication::instance());
    const QString folder = QString::fromStdString((media / "translations").string());
    if (!translator->load(locale, QStringLiteral("grubbleton"), QStringLiteral("_"), folder) ||
        !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return false;
    }
    SetTranslator(&TranslateWithQt);
    return true;
}

}  // namespace grb
