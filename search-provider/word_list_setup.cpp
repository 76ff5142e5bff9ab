#include "word_list_setup.h"

#include <sys/stat.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace wb {

namespace {

constexpr const char* kDefaultSource = "/usr/share/trans/de-en";
constexpr int kImportTimeoutMs = 120 * 1000;

bool SomethingIsAt(const QString& path) {
    struct stat status {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0;
}

}  // namespace

WordListSetup::WordListSetup(QString listPath, QString programFolder)
    : listPath_(std::move(listPath)), programFolder_(std::move(programFolder)) {}

bool WordListSetup::listIsThere() const { return !listPath_.isEmpty() && SomethingIsAt(listPath_); }

QString WordListSetup::ImportSource() {
    return qEnvironmentVariableIsEmpty("WOERTERBUCH_IMPORT_SOURCE")
               ? QString::fromLatin1(kDefaultSource)
               : qEnvironmentVariable("WOERTERBUCH_IMPORT_SOURCE");
}

QString WordListSetup::ensureList() const {
    if (listPath_.isEmpty())
        return QStringLiteral(
            "HOME is not set to an absolute path, so there is no folder for "
            "the word list");
    if (SomethingIsAt(listPath_)) return {};

    const QString source = ImportSource();
    const QFileInfo sourceInfo(source);
    if (!sourceInfo.isFile() || !sourceInfo.isReadable())
        return QStringLiteral(
                   "there is no word list %1 yet, and the German-English list %2 to "
                   "make one from is missing; install the package trans-de-en or "
                   "put a word list there")
            .arg(listPath_, source);
    const QString import = programFolder_ + QStringLiteral("/woerterbuch-import");
    if (!QFileInfo(import).isExecutable())
        return QStringLiteral("the import program %1 is missing").arg(import);

    // Folders made here hold the user's own data: theirs alone.
    const QString folder = QFileInfo(listPath_).absolutePath();
    const mode_t previousMask = ::umask(077);
    const bool made = QDir().mkpath(folder);
    ::umask(previousMask);
    if (!made) return QStringLiteral("cannot create the folder %1").arg(folder);

    QProcess process;
    // Its summary and warnings belong in this program's log.
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setStandardOutputFile(QProcess::nullDevice());
    // Without --force it never replaces a list another start has put there meanwhile.
    process.start(import, {QStringLiteral("--"), source, listPath_});
    const bool finished = process.waitForFinished(kImportTimeoutMs);
    if (!finished) process.kill();
    if (SomethingIsAt(listPath_)) return {};
    return QStringLiteral("the import of %1 into %2 failed").arg(source, listPath_);
}

}  // namespace wb
