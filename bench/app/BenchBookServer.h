// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The real book server on a loopback port over a catalogue a benchmark fills, served from its own thread.
#include "RunningBookServer.h"
#include "TempDir.h"
#include "service/ServiceSettings.h"

#include "bookserver/catalogue/CatalogueBuilder.h"
#include "bookserver/catalogue/CataloguePool.h"
#include "service/Isbn.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace appbench {

inline const std::string kBenchAccessCode = "BenchAccessCode0123456789abcde";

// The ISBN of the nth book of a term's reading list.
inline std::string TermReaderIsbn(int nBook)
{
    std::string isbn = "97800000" + std::to_string(1000 + nBook);
    return isbn + folioquest::Isbn13CheckDigit(isbn);
}

// A term's reading list of nBooks books, "Term Reader, part 1" on, three offers each (new, used, rental).
inline void AddTermReaders(folioquest::CCatalogueBuilder& builder, int nBooks)
{
    builder.AddStore("north-books", "North Books");
    builder.AddStore("south-sons", "South & Sons");
    for (int i = 0; i < nBooks; ++i)
        builder.AddBook(folioquest::Book { TermReaderIsbn(i), "Term Reader, part " + std::to_string(i + 1),
                            "Ann Author", "2016" },
            { { "north-books", "", "New", "$84.50" }, { "south-sons", "", "Used", "$41.00" },
                { "north-books", "", "Rental", "$19.99" } },
            {});
}

// A libcurl write function that appends to the std::string user points to.
inline std::size_t AppendToString(char* data, std::size_t size, std::size_t count, void* user)
{
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
}

class BenchBookServer
{
public:
    // fill adds the stores and books; the catalogue is finished after it.
    explicit BenchBookServer(const std::function<void(folioquest::CCatalogueBuilder&)>& fill)
    {
        const auto path = m_dir / "catalogue.sqlite";
        {
            folioquest::CCatalogueBuilder builder(path, "bench", "1");
            fill(builder);
            builder.Finish();
        }
        m_pPool = std::make_unique<folioquest::CCataloguePool>(path);
        m_pServer = std::make_unique<CRunningBookServer>(
            *m_pPool, folioquest::BookServerSettings { kBenchAccessCode, {}, {} });
        m_nPort = m_pServer->Port();
    }
    BenchBookServer(const BenchBookServer&) = delete;
    BenchBookServer& operator=(const BenchBookServer&) = delete;

    folioquest::ServiceSettings Settings() const
    {
        folioquest::ServiceSettings settings;
        settings.baseAddress = "http://127.0.0.1:" + std::to_string(m_nPort);
        settings.accessCode = kBenchAccessCode;
        return settings;
    }

private:
    TempDir m_dir;
    std::unique_ptr<folioquest::CCataloguePool> m_pPool;
    std::unique_ptr<CRunningBookServer> m_pServer;
    int m_nPort = 0;
};

} // namespace appbench
