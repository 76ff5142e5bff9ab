#pragma once

#include <QString>

namespace wb {

// Makes the user's word list on first use, as the menu entry's launcher does: when there is
// nothing at `listPath`, Debian's German-English list (or WOERTERBUCH_IMPORT_SOURCE) is
// imported there by the woerterbuch-import installed beside this program. Whatever is at
// `listPath` already, a dangling link included, is never touched.
class WordListSetup {
public:
    WordListSetup(QString listPath, QString programFolder);

    // Empty when the list is there (or was just made), otherwise why it is not.
    QString ensureList() const;
    // Whether something stands where the list belongs (ensureList leaves it alone then).
    bool listIsThere() const;

    // The list a first use imports: WOERTERBUCH_IMPORT_SOURCE, else Debian's German-English
    // list.
    static QString ImportSource();

private:
    QString listPath_;
    QString programFolder_;
};

}  // namespace wb
