// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window's requests against a scripted loopback server: the documents it answers with, and a
// fixture whose server answers a three-page catalogue, a book's details and its cover.
#include "ScriptedServer.h"
#include "WindowHarness.h"
#include "controls/PictureControl.h"

#include <QBuffer>
#include <QImage>

inline const std::string kSearchPath = "/api_search_book.php";
inline const std::string kDetailsPath = "/api_search.php";
inline const std::string kCoverPath = "/cover.png";

struct Entry
{
    std::string title;
    std::string isbn;
};

inline std::string Row(const Entry& entry)
{
    return BookRowText(entry.title, entry.isbn);
}

inline std::string ResultsDocument(unsigned nPages, const std::vector<Entry>& arrEntries)
{
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<results><message>Found</message><found>"
        + std::to_string(arrEntries.size()) + "</found><page>1</page><pages>" + std::to_string(nPages)
        + "</pages>";
    for (const Entry& entry : arrEntries)
        out += "<book><title>" + entry.title
            + "</title><author>An Author</author><published>2001</published><isbn>" + entry.isbn
            + "</isbn></book>";
    return out + "</results>\n";
}

inline std::string MessageDocument(const std::string& strMessage)
{
    return "<results><message>" + strMessage + "</message></results>\n";
}

struct Offer
{
    std::string store;
    std::string price;
    std::string note;
    std::string link;
};

inline std::string DetailsDocument(const std::string& strCover, const std::vector<Offer>& arrOffers)
{
    std::string out
        = "<results><message>Found</message><isbn>9780000000000</isbn><cover>" + strCover + "</cover>";
    for (const Offer& offer : arrOffers)
        out += "<offer><note>" + offer.note + "</note><store>" + offer.store + "</store><price>" + offer.price
            + "</price><link>" + offer.link + "</link></offer>";
    return out + "</results>\n";
}

// The document followed by white space up to nSize bytes: a body of a known length that still reads.
inline std::string Padded(std::string document, std::size_t nSize)
{
    document.resize(std::max(nSize, document.size()), ' ');
    return document;
}

inline std::string PngBytes(const QSize& size, const QColor& colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

// The book found as entry i of a page: titled after the keywords and the page it was asked for.
inline Entry PageEntry(const std::string& strKeywords, unsigned nPage, unsigned i)
{
    return { strKeywords + " p" + std::to_string(nPage) + " n" + std::to_string(i),
        std::to_string(9780000000000ULL + nPage * 10 + i) };
}

// A keyword search over nPages pages of two books each, for any keywords and page.
inline CScriptedServer::Handler Catalogue(unsigned nPages)
{
    return [nPages](const httplib::Request& req, httplib::Response& res) {
        const std::string strKeywords = req.get_param_value("keywords");
        const auto nPage = unsigned(std::stoul(req.get_param_value("page")));
        res.set_content(
            ResultsDocument(nPages, { PageEntry(strKeywords, nPage, 1), PageEntry(strKeywords, nPage, 2) }),
            "text/xml");
    };
}

inline const std::vector<Offer> kTwoOffers { { "North Books", "10.00", "New", "http://north.example/buy/1" },
    { "South Books", "8.50", "Used", "https://south.example/buy/2" } };

inline bool Exists(const std::filesystem::path& path)
{
    return std::filesystem::exists(path);
}

class RequestsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_server.On(kSearchPath, Catalogue(3));
        m_server.On(kDetailsPath, CScriptedServer::Document(DetailsDocument(CoverAddress(), kTwoOffers)));
        m_server.On(kCoverPath, CScriptedServer::Document(m_strCover, "image/png"));
    }

    std::string CoverAddress() const { return m_server.Address(kCoverPath); }
    std::vector<CScriptedServer::Seen> Searches() const { return m_server.Requests(kSearchPath); }
    std::vector<CScriptedServer::Seen> DetailsRequests() const { return m_server.Requests(kDetailsPath); }
    void CheckFailedDetailsRequest(int status);

    // Searches from the home view and waits for the answer.
    void SearchFor(WindowHarness& window, std::string_view keywords)
    {
        window.Search(keywords);
        ASSERT_TRUE(window.WaitForDownloads());
    }
    // Clicks a results row and waits until its details and cover have arrived.
    void OpenRow(WindowHarness& window, int nRow)
    {
        window.Click(window.ListCell(nRow, 0));
        ASSERT_TRUE(window.WaitForDownloads());
    }
    CPictureControl& MainPicture(WindowHarness& window)
    {
        return static_cast<CPictureControl&>(*window.Dlg().GetDlgItem(folioquest::IDC_MAIN_PICTURE));
    }
    CPictureControl& Cover(WindowHarness& window)
    {
        return static_cast<CPictureControl&>(*window.Dlg().GetDlgItem(folioquest::IDC_COVER));
    }
    // The cover's answer waits at the gate "cover", and the window has applied the details before it.
    bool CoverHeld(WindowHarness& window)
    {
        return WaitUntil([&] {
            return m_server.Held("cover") == 1
                && window.Dlg().GetViewMode() == CFolioquestDlg::ViewCoverDownload;
        });
    }

    WorkingFolder m_folder;
    const std::string m_strCover = PngBytes(QSize(180, 240), Qt::darkCyan);
    CScriptedServer m_server;
};
