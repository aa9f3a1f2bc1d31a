// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Read-only catalogue connections shared by the request threads: each request borrows one for its
// whole use, so no connection is ever used by two threads at once.
#include "bookserver/catalogue/Catalogue.h"

#include <filesystem>
#include <memory>
#include <mutex>
#include <vector>

namespace folioquest {

class CCataloguePool
{
public:
    // Opens the first connection at once, so a bad catalogue is reported before serving starts.
    explicit CCataloguePool(std::filesystem::path path);

    class CLease
    {
    public:
        CLease(CCataloguePool& pool, std::unique_ptr<CCatalogue> catalogue)
            : m_pPool(&pool)
            , m_pCatalogue(std::move(catalogue))
        {
        }
        ~CLease() { m_pPool->Return(std::move(m_pCatalogue)); }
        CLease(const CLease&) = delete;
        CLease& operator=(const CLease&) = delete;
        CCatalogue* operator->() const { return m_pCatalogue.get(); }

    private:
        CCataloguePool* m_pPool;
        std::unique_ptr<CCatalogue> m_pCatalogue;
    };

    // A free connection, or a new one when every open connection is lent out.
    CLease Borrow();

private:
    void Return(std::unique_ptr<CCatalogue> catalogue);

    std::filesystem::path m_path;
    std::shared_ptr<const CRelevance::Lengths> m_pBookLengths; // read once, shared by every connection
    std::mutex m_mutex;
    std::vector<std::unique_ptr<CCatalogue>> m_arrIdle;
};

} // namespace folioquest
