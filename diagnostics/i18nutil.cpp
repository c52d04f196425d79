#include "diagnostics/i18nutil.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTranslator>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <memory>

namespace
{

// Translators read their data in place, so the loaded file contents and the translators themselves
// must stay alive until the process ends.
struct loaded_translation {
    QByteArray data;
    std::unique_ptr<QTranslator> translator;
};

std::deque<loaded_translation> &loaded_translations()
{
    static std::deque<loaded_translation> loaded;
    return loaded;
}

void write_stderr(const QByteArray &text) { std::fwrite(text.constData(), 1, size_t(text.size()), stderr); }

bool readable_file(const QString &path)
{
    const QFileInfo info(path);
    return info.isFile() && info.isReadable();
}

// The file to load for `name` in `directory`: the name as it is, then with ".qm"; then, while the
// name still holds an underscore or a full stop, the name cut at the last one, again bare and with
// ".qm". Empty when there is none.
QString find_translation_file(const QString &directory, QString name)
{
    const QString separator = QDir::separator();
    for (;;) {
        const QString bare = directory + separator + name;
        if (readable_file(bare))
            return bare;
        const QString with_suffix = bare + QStringLiteral(".qm");
        if (readable_file(with_suffix))
            return with_suffix;
        const qsizetype cut = std::max(name.lastIndexOf(u'_'), name.lastIndexOf(u'.'));
        if (cut < 0)
            return QString();
        name.truncate(cut);
    }
}

} // namespace

QString translate(const char *context, const char *source, const char *comment)
{
    return QCoreApplication::translate(context, source, comment);
}

void load_translations(const QStringList &prefixes)
{
    const char *installation = std::getenv("KOVRINDIR");
    if (installation == nullptr || *installation == '\0') {
        write_stderr(QByteArrayLiteral("Fatal Error: please setup KOVRINDIR environment variable.\n"));
        std::fflush(nullptr);
        std::_Exit(7);
    }
    const QString separator = QDir::separator();
    const QString directory = QString::fromLocal8Bit(installation) + separator + QStringLiteral("lib") + separator
        + QStringLiteral("locale");
    if (!QFileInfo(directory).isDir()) {
        write_stderr(QStringLiteral("Warning: directory doesn't exist '%1'\n").arg(directory).toLocal8Bit());
        return;
    }
    const QString locale_name = QLocale::system().name();
    for (const QString &prefix : prefixes) {
        const QString path = find_translation_file(directory, prefix + locale_name);
        if (path.isEmpty())
            continue;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        loaded_translation entry { file.readAll(), std::make_unique<QTranslator>() };
        if (!entry.translator->load(reinterpret_cast<const uchar *>(entry.data.constData()), int(entry.data.size())))
            continue;
        QCoreApplication::installTranslator(entry.translator.get());
        loaded_translations().push_back(std::move(entry));
    }
}
