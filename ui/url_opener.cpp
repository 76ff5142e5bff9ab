#include "url_opener.h"

#include <QDesktopServices>
#include <QString>

#include "settings.h"

namespace wb {

void DesktopUrlOpener::open(const QUrl& address) { QDesktopServices::openUrl(address); }

QUrl HomePageUrl() { return QUrl(QString::fromUtf8(settings::HomePageAddress), QUrl::StrictMode); }

QUrl DownloadPageUrl() {
    return QUrl(QString::fromUtf8(settings::kDownloadPageAddress), QUrl::StrictMode);
}

QUrl MailUrl() {
    // A mail program reads "+" in a mailto query as a plus sign, so the blank must travel as
    // %20; QUrl::toPercentEncoding does exactly that.
    const QByteArray encoded = QByteArray("mailto:") + settings::ContactAddress + "?subject=" +
                               QUrl::toPercentEncoding(QString::fromUtf8(settings::kMailSubject));
    return QUrl::fromEncoded(encoded, QUrl::StrictMode);
}

}  // namespace wb
