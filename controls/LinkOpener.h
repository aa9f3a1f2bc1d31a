// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Opens links through the desktop, restricted to what a link may carry: web pages (http, https, as the
// program's one link policy reads them) and mail messages (mailto). Anything else is ignored, as a failed
// shell association would be.
#include <QString>
#include <QUrl>

namespace folioquest {

// The web address `strAddress` stands for under the link policy; an invalid URL when it refuses it.
QUrl WebAddressUrl(const QString& strAddress);

// The web address for a link text ("http://…", "https://…", or a bare host such as
// "www.example.com", which is taken as http); an invalid URL when the text names anything else.
QUrl WebLinkUrl(const QString& strTarget);

// "mailto:" with the address as its whole path: characters that would start a query or a
// fragment are encoded, so the text cannot add headers or attachments to the message.
QUrl MailLinkUrl(const QString& strAddress);

// Each returns whether the desktop accepted the address; callers ignore it.
bool OpenWebAddress(const QString& strAddress);
bool OpenWebLink(const QString& strTarget);
bool OpenMailLink(const QString& strAddress);

} // namespace folioquest
