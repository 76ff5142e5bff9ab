#pragma once

#include <QUrl>

namespace wb {

// Hands an address to the desktop. The window's links go through this one seam, so that the
// program opens the browser or the mail program while the tests record the addresses.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    // The result is not examined: a desktop that cannot open the address says so itself.
    virtual void open(const QUrl& address) = 0;
};

// QDesktopServices: the browser for http, the mail program for mailto.
class DesktopUrlOpener final : public UrlOpener {
public:
    void open(const QUrl& address) override;
};

// The three addresses, built from the settings.
[[nodiscard]] QUrl HomePageUrl();
[[nodiscard]] QUrl DownloadPageUrl();
// "mailto:" + contact + "?subject=...", the blank of the subject sent as %20.
[[nodiscard]] QUrl MailUrl();

}  // namespace wb
