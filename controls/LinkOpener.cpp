#include "LinkOpener.h"

#include <QDesktopServices>

namespace folioquest {

QUrl WebLinkUrl(const QString& strTarget)
{
    const QString strTrimmed = strTarget.trimmed();
    if (strTrimmed.isEmpty())
        return {};
    const QUrl url = QUrl::fromUserInput(strTrimmed);
    const QString strScheme = url.scheme().toLower();
    if (!url.isValid() || (strScheme != QLatin1String("http") && strScheme != QLatin1String("https"))
        || url.host().isEmpty())
        return {};
    return url;
}

QUrl MailLinkUrl(const QString& strAddress)
{
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(strAddress.trimmed(), QUrl::DecodedMode);
    return url;
}

bool OpenWebLink(const QString& strTarget)
{
    const QUrl url = WebLinkUrl(strTarget);
    return url.isValid() && QDesktopServices::openUrl(url);
}

bool OpenMailLink(const QString& strAddress)
{
    const QUrl url = MailLinkUrl(strAddress);
    return url.isValid() && QDesktopServices::openUrl(url);
}

} // namespace folioquest
