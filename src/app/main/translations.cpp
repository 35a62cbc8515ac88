#include "app/main/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <clocale>

namespace velmora {

namespace {

// The system's language as Qt reads it on Unix: LC_ALL before LC_MESSAGES
// before LANG, "C" when none is set.
bool systemLanguageIsChinese()
{
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QByteArray name = qgetenv(variable);
        if (!name.isEmpty())
            return name == "zh" || name.startsWith("zh_") || name.startsWith("zh.") || name.startsWith("zh@");
    }
    return false;
}

// Qt 6 asks for the kinds its file dialogs show ("Folder", "Drive", …)
// under a context of its own, which translations made for earlier versions
// lack; they hold the same texts under the file dialog's.
class FileKindNames final : public QTranslator {
public:
    FileKindNames(const QTranslator& qtbase, QObject* parent) : QTranslator(parent), qtbase_(qtbase) {}

    QString translate(const char* context, const char* sourceText, const char* disambiguation,
                      int n) const override
    {
        if (qstrcmp(context, kContext) != 0)
            return {};
        return qtbase_.translate("QFileDialog", sourceText, disambiguation, n);
    }
    bool isEmpty() const override { return false; }

    static bool missingIn(const QTranslator& qtbase)
    {
        return qtbase.translate(kContext, "Folder", "All other platforms").isEmpty();
    }

private:
    static constexpr const char* kContext = "QAbstractFileIconProvider";
    const QTranslator& qtbase_;
};

} // namespace

void useChineseLocaleUnlessSystemIsChinese()
{
#ifdef Q_OS_UNIX
    if (systemLanguageIsChinese())
        return;
    // The C library's locale is set from the user's settings first: Qt sets
    // it again from the changed environment, and when no Chinese locale is
    // installed that fails and leaves this one, UTF-8 and all.
    std::setlocale(LC_ALL, "");
    qputenv("LC_ALL", "zh_CN.UTF-8");
    qputenv("LANGUAGE", "zh_CN"); // Qt and gettext would put it before LC_ALL
#endif
}

bool installQtTranslations(QCoreApplication& application)
{
    QLocale locale = QLocale::system();
    if (locale.language() != QLocale::Chinese)
        locale = QLocale(QLocale::Chinese, QLocale::SimplifiedChineseScript, QLocale::China);
    QLocale::setDefault(locale);

    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    auto* translator = new QTranslator(&application);
    if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"), folder)) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    if (FileKindNames::missingIn(*translator))
        QCoreApplication::installTranslator(new FileKindNames(*translator, translator));
    return true;
}

} // namespace velmora
