// The player's language: the translations of the game's texts, where there are any.
#include "Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QString>
#include <QTranslator>

#include "Texts.h"

namespace grb {

namespace {

std::string TranslateWithQt(const char* context, const char* text) {
    return QCoreApplication::translate(context, text).toStdString();
}

// Installs the translation `name`_LANGUAGE.qm from `folder`; false where there is none.
bool InstallTranslator(const QLocale& locale, const QString& name, const QString& folder) {
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(locale, name, QStringLiteral("_"), folder) ||
        !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return false;
    }
    return true;
}

// The few texts of Qt's own that its Russian catalogue lacks, such as the file dialog's type
// column, which would show "Folder" among Russian words.
class MissingQtTexts : public QTranslator {
public:
    using QTranslator::QTranslator;
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char* disambiguation,
                      int) const override {
        if (qstrcmp(context, "QAbstractFileIconProvider") != 0) {
            return {};
        }
        if (qstrcmp(source, "Folder") == 0 && disambiguation != nullptr &&
            qstrcmp(disambiguation, "All other platforms") == 0) {
            return QStringLiteral("Папка");
        }
        return {};
    }
};

}  // namespace

bool InstallTranslations(const std::filesystem::path& media, const QLocale& locale) {
    const QString folder = QString::fromStdString((media / "translations").string());
    const bool translated = InstallTranslator(locale, QStringLiteral("grubbleton"), folder);
    if (translated) {
        SetTranslator(&TranslateWithQt);
    }
    // Qt's own texts (file dialogs, standard buttons, its error messages) speak the language
    // the game's texts are shown in: the player's where the game has a translation for it, else
    // Russian, in which they are written.
    // A copy shipped with the game comes first (the Windows package carries Debian's), else
    // the system's own.
    const QLocale qtLocale = translated ? locale : QLocale(QLocale::Russian, QLocale::Russia);
    if (!InstallTranslator(qtLocale, QStringLiteral("qtbase"), folder)) {
        InstallTranslator(qtLocale, QStringLiteral("qtbase"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    }
    if (qtLocale.language() == QLocale::Russian) {
        QCoreApplication::installTranslator(new MissingQtTexts(QCoreApplication::instance()));
    }
    return translated;
}

}  // namespace grb
