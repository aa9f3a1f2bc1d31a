// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "LinkOpener.h"

#include "service/LinkPolicy.h"

#include <QDesktopServices>

namespace folioquest {

// The link policy decides first; when it returns nothing, the default QUrl handed back is invalid.
// StrictMode then parses the policy's text without repairing it.
QUrl WebAddressUrl(const QString& strAddress)
{
    const QByteArray utf8 = strAddress.toUtf8();
    const std::optional<std::string> address
        = WebAddress(std::string_view(utf8.constData(), std::size_t(utf8.size())));
    if (!address)
        return {};
    return QUrl(QString::fromStdString(*address), QUrl::StrictMode);
}

QUrl WebLinkUrl(const QString& strTarget)
{
    const QString strTrimmed = strTarget.trimmed();
    // A link text without a scheme names a web site by its host.
    if (!strTrimmed.isEmpty() && !strTrimmed.contains(QLatin1String("://")))
        return WebAddressUrl(QStringLiteral("http://") + strTrimmed);
    return WebAddressUrl(strTrimmed);
}

QUrl MailLinkUrl(const QString& strAddress)
{
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    // DecodedMode takes the text literally, so a percent sign typed in the address is encoded too.
    url.setPath(strAddress.trimmed(), QUrl::DecodedMode);
    return url;
}

bool OpenWebAddress(const QString& strAddress)
{
    const QUrl url = WebAddressUrl(strAddress);
    // An invalid URL never reaches the desktop; the result is then false.
    return url.isValid() && QDesktopServices::openUrl(url);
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
