// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/savedlist/BooksWritten.h"

namespace folioquest {

std::string BooksWrittenTo(std::size_t nBooks, const std::string& strList, const std::string& strTarget)
{
    return std::to_string(nBooks) + (nBooks == 1 ? " book" : " books")
        + (strList.empty() ? std::string() : " of " + strList) + " to " + strTarget;
}

} // namespace folioquest
