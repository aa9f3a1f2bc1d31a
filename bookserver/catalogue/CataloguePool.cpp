// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "bookserver/catalogue/CataloguePool.h"

namespace folioquest {

// Keeps idle connections on a stack behind a mutex: Borrow takes the newest or opens another, and
// a lease's destructor puts it back through Return.
CCataloguePool::CCataloguePool(std::filesystem::path path)
    : m_path(std::move(path))
{
    m_arrIdle.push_back(std::make_unique<CCatalogue>(m_path));
    m_pBookLengths = m_arrIdle.back()->BookLengths();
}

CCataloguePool::CLease CCataloguePool::Borrow()
{
    {
        std::lock_guard lock(m_mutex);
        if (!m_arrIdle.empty()) {
            auto catalogue = std::move(m_arrIdle.back());
            m_arrIdle.pop_back();
            return CLease(*this, std::move(catalogue));
        }
    }
    // Opened outside the lock, so a slow open does not block other borrowers; m_pBookLengths is
    // not written after construction.
    return CLease(*this, std::make_unique<CCatalogue>(m_path, m_pBookLengths));
}

void CCataloguePool::Return(std::unique_ptr<CCatalogue> catalogue)
{
    if (!catalogue)
        return;
    std::lock_guard lock(m_mutex);
    m_arrIdle.push_back(std::move(catalogue));
}

} // namespace folioquest
