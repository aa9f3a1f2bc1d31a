#pragma once
// Opens the links of the display controls through the desktop, restricted to the schemes a
// link may carry: web pages (http, https) and mail messages (mailto). Anything else is ignored,
// as a failed shell association would be.
#include <QString>
#include <QUrl>

namespace folioquest {

// The web address for a link text ("http://…", "https://…", or a bare host such as
// "www.example.com"); an invalid URL when the text names anything else.
QUrl WebLinkUrl(const QString& strTarget);

// "mailto:" with the address as its whole path: characters that would start a query or a
// fragment are encoded, so the text cannot add headers or attachments to the message.
QUrl MailLinkUrl(const QString& strAddress);

// Both return whether the desktop accepted the address; callers ignore it.
bool OpenWebLink(const QString& strTarget);
bool OpenMailLink(const QString& strAddress);

} // namespace folioquest
