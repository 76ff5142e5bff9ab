#pragma once

#include <QString>
#include <chrono>
#include <optional>

#include "file_identity.h"
#include "import_sources.h"

namespace wb {

// Makes the user's word list on first use, as the menu entry's launcher does: when there is
// nothing at `listPath`, Debian's German-English list (or WOERTERBUCH_IMPORT_SOURCE) is
// imported there by the woerterbuch-import installed beside this program, with --update,
// which leaves a stamp beside the list. A list with a stamp is handed to the import once per
// run of this program too, which makes it again when the installed importer is newer than the
// one that made it. Whatever is at `listPath` without a stamp, a dangling link included, is
// never touched.
//
// An import that fails is not tried again at every key typed: until the source or the
// list's folder changes, or `retryAfter` has passed, the same reason is given at once.
class WordListSetup {
public:
    static constexpr std::chrono::milliseconds kRetryAfter{60 * 1000};

    // `folders`: where the short names of installed lists are looked up, as the importer
    // looks them up.
    WordListSetup(QString listPath, QString programFolder,
                  std::chrono::milliseconds retryAfter = kRetryAfter, SourceFolders folders = {});

    // Empty when the list is there (or was just made), otherwise why it is not. `made`, when
    // given, is set to whether this call made it.
    QString ensureList(bool* made = nullptr) const;

    // The list a first use imports: WOERTERBUCH_IMPORT_SOURCE, else Debian's German-English
    // list. A path, or an installed list's short name as the importer takes it (deu-fra).
    static QString ImportSource();

private:
    // What the source and the list's folder looked like when an import failed: a new one, or
    // a change to one, shows as a difference.
    struct Failure {
        QString reason;
        std::chrono::steady_clock::time_point at;
        FileIdentity source;
        FileIdentity folder;
    };

    static FileIdentity LookAt(const QString& path);
    // The list's folder, or where it is missing, the nearest folder above it that is there.
    FileIdentity folderLook() const;
    // `source` is the path of the list to import, `named` what the user named it.
    QString makeList(const QString& source, const QString& named) const;
    // Runs the import with --update; true when it ended well.
    bool runImport(const QString& source) const;

    QString listPath_;
    QString programFolder_;
    std::chrono::milliseconds retryAfter_;
    SourceFolders folders_;
    // What this program learnt about the list while it runs: the methods stay const for the
    // searches that ask.
    mutable std::optional<Failure> failure_;
    mutable bool updateAsked_ = false;
};

}  // namespace wb
