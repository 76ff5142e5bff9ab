#include "word_list_setup.h"

#include <sys/stat.h>

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <cerrno>
#include <cstring>
#include <string>

#include "path_checks.h"

namespace wb {

namespace {

// Beside the list, as woerterbuch-import --update names its stamp.
constexpr const char* kStampSuffix = ".stamp";
constexpr int kImportTimeoutMs = 120 * 1000;

// Anything named like the list counts as the user's word list, even a dangling symbolic link:
// nothing here writes through it.
bool NameIsTaken(const QString& path) {
    return wb::NameIsTaken(QFile::encodeName(path).toStdString());
}

bool IsReadableFile(const QString& path) {
    const QFileInfo info(path);
    return info.isFile() && info.isReadable();
}

// Makes `folder` and the folders above it that are missing, each the user's alone, as for
// XDG_DATA_HOME itself. Empty when it is there, else the system's reason.
QString MakeFolders(const QString& folder) {
    const std::string path = QFile::encodeName(folder).toStdString();
    for (std::size_t end = 1; end <= path.size(); ++end) {
        if (end < path.size() && path[end] != '/') continue;
        const std::string part = path.substr(0, end);
        if (::mkdir(part.c_str(), 0700) == 0) continue;
        int error = errno;
        struct stat status {};
        if (error == EEXIST) {
            if (::stat(part.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) continue;
            error = ENOTDIR;
        }
        return QString::fromLocal8Bit(std::strerror(error));
    }
    return {};
}

// What stands in the message when the list `named` is not there to import: a path, or a short
// name, for which the package that installs it is named where it can be told.
QString MissingSource(const QString& named) {
    const std::string name = named.toStdString();
    const QFileInfo file(named);
    if (name.find('/') != std::string::npos || name == "." || name == ".." ||
        (file.exists() && !file.isDir()))
        return QStringLiteral(
                   "the German-English list %1 to make one from is missing; install the package "
                   "trans-de-en (apt install trans-de-en)")
            .arg(named);
    // Three letters, "-", three letters: the languages of a FreeDict dictionary.
    bool freeDictName = name.size() == 7;
    for (std::size_t i = 0; freeDictName && i < name.size(); ++i)
        freeDictName = i == 3 ? name[i] == '-' : name[i] >= 'a' && name[i] <= 'z';
    if (freeDictName)
        return QStringLiteral(
                   "the FreeDict dictionary %1 to make one from is not installed; install the "
                   "package dict-freedict-%1 (apt install dict-freedict-%1)")
            .arg(named);
    return QStringLiteral(
               "the list %1 to make one from is not installed (woerterbuch-import --list shows "
               "the lists that are)")
        .arg(named);
}

// Whether nothing changed between two looks: one version of one file both times, or nothing
// to look at either time.
bool LooksAlike(const FileIdentity& before, const FileIdentity& now) {
    return before.known ? SameKnownFile(before, now) : !now.known;
}

}  // namespace

QString WordListSetup::ImportSource() {
    return qEnvironmentVariableIsEmpty("WOERTERBUCH_IMPORT_SOURCE")
               ? QStringLiteral(WB_DEFAULT_IMPORT_SOURCE)
               : qEnvironmentVariable("WOERTERBUCH_IMPORT_SOURCE");
}

WordListSetup::WordListSetup(QString listPath, QString programFolder,
                             std::chrono::milliseconds retryAfter, SourceFolders folders)
    : listPath_(std::move(listPath)),
      programFolder_(std::move(programFolder)),
      retryAfter_(retryAfter),
      folders_(std::move(folders)) {}

FileIdentity WordListSetup::LookAt(const QString& path) {
    return IdentityOf(QFile::encodeName(path).constData());
}

FileIdentity WordListSetup::folderLook() const {
    QFileInfo folder(QFileInfo(listPath_).absolutePath());
    while (!folder.exists() && !folder.isRoot()) folder = QFileInfo(folder.absolutePath());
    return LookAt(folder.absoluteFilePath());
}

bool WordListSetup::runImport(const QString& source) const {
    QProcess process;
    // Its summary and warnings belong in this program's log.
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setStandardOutputFile(QProcess::nullDevice());
    // --update never replaces a list that is the user's, nor one another start has just made.
    process.start(programFolder_ + QStringLiteral("/woerterbuch-import"),
                  {QStringLiteral("--update"), QStringLiteral("--"), source, listPath_});
    const bool finished = process.waitForFinished(kImportTimeoutMs);
    if (!finished) process.kill();
    return finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

QString WordListSetup::makeList(const QString& source, const QString& named) const {
    if (!IsReadableFile(source))
        return QStringLiteral("there is no word list %1 yet, and %2, or put a word list there")
            .arg(listPath_, MissingSource(named));
    const QString import = programFolder_ + QStringLiteral("/woerterbuch-import");
    if (!QFileInfo(import).isExecutable())
        return QStringLiteral("the import program %1 is missing").arg(import);

    const QString folder = QFileInfo(listPath_).absolutePath();
    if (const QString why = MakeFolders(folder); !why.isEmpty())
        return QStringLiteral("cannot create the folder %1: %2").arg(folder, why);
    runImport(source);
    if (NameIsTaken(listPath_)) return {};
    return QStringLiteral("the import of %1 into %2 failed").arg(source, listPath_);
}

QString WordListSetup::ensureList(bool* made) const {
    if (made != nullptr) *made = false;
    if (listPath_.isEmpty())
        return QStringLiteral(
            "HOME is not set to an absolute path, so there is no folder for "
            "the word list");
    const QString named = ImportSource();
    // A short name stands for the installed list's path, which the import is handed.
    const QString source = QFile::decodeName(
        ResolveSource(QFile::encodeName(named).toStdString(), folders_).path.c_str());
    if (NameIsTaken(listPath_)) {
        failure_.reset();
        // A list this program or the launcher made follows a newer importer; once a run is
        // enough, since the importer is only replaced by an update of the package.
        if (!updateAsked_) {
            updateAsked_ = true;
            if (NameIsTaken(listPath_ + QLatin1String(kStampSuffix)) && IsReadableFile(source) &&
                QFileInfo(programFolder_ + QStringLiteral("/woerterbuch-import")).isExecutable())
                runImport(source);
        }
        return {};
    }
    const auto now = std::chrono::steady_clock::now();
    if (failure_ && now - failure_->at < retryAfter_ &&
        LooksAlike(failure_->source, LookAt(source)) && LooksAlike(failure_->folder, folderLook()))
        return failure_->reason;
    const QString problem = makeList(source, named);
    updateAsked_ = problem.isEmpty();
    if (made != nullptr) *made = problem.isEmpty();
    if (problem.isEmpty()) failure_.reset();
    else failure_ = Failure{problem, now, LookAt(source), folderLook()};
    return problem;
}

}  // namespace wb
