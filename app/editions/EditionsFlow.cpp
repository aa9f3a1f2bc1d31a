// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/editions/EditionsFlow.h"

#include "app/editions/EditionsBox.h"
#include "app/editions/ServiceWorker.h"
#include "listview/ListCtrlEx.h"
#include "service/BookDetailsReader.h"
#include "service/BookRow.h"
#include "service/BooklistImport.h"
#include "service/RequestAddress.h"
#include "service/SearchResultsReader.h"

#include <QEvent>
#include <QListWidget>

using namespace folioquest;

namespace {

QString EditionText(const std::string& text)
{
    return QString::fromStdString(text);
}

// Between the offers and the strip.
constexpr int kEditionsGap = 4;

// The offers of each book from its details document; a book whose details do not come is left out.
std::vector<BookOffersListing> DetailsOffers(const std::vector<std::string>& arrIsbns,
    const ServiceSettings& settings, const CServiceWorker::Fetch& fnFetch)
{
    std::vector<BookOffersListing> books;
    for (const std::string& strIsbn : arrIsbns) {
        std::string strBody;
        if (!fnFetch(DetailsAddress(settings, strIsbn), strBody))
            continue;
        const BookDetails details = ReadBookDetailsDocument(strBody);
        if (!details.readable || details.messageRow)
            continue;
        BookOffersListing book { strIsbn, {} };
        for (const BookOffer& offer : details.offers)
            book.offers.push_back({ offer.note, offer.store, offer.price });
        books.push_back(std::move(book));
    }
    return books;
}

} // namespace

CEditionsFlow::CEditionsFlow(CListCtrlEx& offers, SettingsOf fnSettings, QObject* pParent)
    : QObject(pParent)
    , m_offers(offers)
    , m_fnSettings(std::move(fnSettings))
    , m_pWorker(new CServiceWorker(this))
    , m_pBox(new CEditionsBox(offers.parentWidget()))
{
    m_pBox->hide();
    m_pBox->setFont(offers.font());
    // Every view change hides the list: the strip goes with the offers it belongs to.
    m_offers.installEventFilter(this);
    connect(m_pBox, &CEditionsBox::editionAsked, this, &CEditionsFlow::Open);
}

CEditionsFlow::~CEditionsFlow()
{
    CancelAndWait();
}

void CEditionsFlow::BookShown(const std::string& strRow)
{
    Hide();
    m_strAskedRow = strRow;
    // Only a chain of editions opened one from the other leads Back through them.
    while (!m_arrOpened.empty() && m_arrOpened.back().first != strRow)
        m_arrOpened.pop_back();
    const std::optional<std::string> isbn = ExtractIsbn(strRow);
    if (!isbn || isbn->empty()) {
        m_pWorker->Cancel();
        return;
    }
    const ServiceSettings& settings = m_fnSettings();
    m_pWorker->Start([this, strRow, settings, strAddress = EditionsAddress(settings, *isbn)](
                         const CServiceWorker::Fetch& fnFetch) -> CServiceWorker::Apply {
        std::string strBody;
        if (!fnFetch(strAddress, strBody))
            return {};
        EditionsDocumentContents contents = ReadEditionsDocument(strBody);
        if (!contents.readable || contents.editions.empty())
            return {};
        Shown shown { strRow, std::move(contents.editions), std::nullopt };
        std::vector<std::string> arrIsbns;
        for (const EditionListing& edition : shown.editions)
            arrIsbns.push_back(edition.isbn);
        // The editions' own offers, so that the student's rules count them: in one request, else each
        // edition's details where the service's lowest price does not fit the rules.
        if (const std::vector<std::string> arrBatch = BatchIsbns(arrIsbns);
            !arrBatch.empty() && fnFetch(LowestAddress(settings, arrBatch), strBody)) {
            LowestDocumentContents offers = ReadLowestDocument(strBody);
            if (offers.readable)
                shown.books = std::move(offers.books);
        }
        if (!shown.books && !ServerLowestFits(settings.priceRules))
            shown.books = DetailsOffers(BatchIsbns(arrIsbns), settings, fnFetch);
        return [this, shown = std::move(shown)]() mutable { Show(std::move(shown)); };
    });
}

void CEditionsFlow::Open(int nRow)
{
    if (nRow < 0 || std::size_t(nRow) >= m_arrPriced.size())
        return;
    const EditionListing& edition = m_arrPriced[std::size_t(nRow)].listing;
    // The editions document names no authors: the edition's own row comes from a search for its ISBN, and
    // only when the service finds none is it made with the author of the book it is an edition of.
    m_pWorker->Start(
        [this, strFrom = m_strAskedRow, strIsbn = edition.isbn, strMade = EditionRow(edition, m_strAskedRow),
            strAddress = SearchAddress(m_fnSettings(), edition.isbn, 1)](
            const CServiceWorker::Fetch& fnFetch) -> CServiceWorker::Apply {
            std::string strBody;
            std::optional<std::string> row;
            if (fnFetch(strAddress, strBody))
                row = RowOfIsbn(ReadSearchResultsDocument(strBody), strIsbn);
            return [this, strFrom, strRow = row.value_or(strMade)] {
                // The student may have gone elsewhere meanwhile.
                if (strFrom != m_strAskedRow || !m_pBox->isVisible())
                    return;
                m_arrOpened.emplace_back(strRow, strFrom);
                emit editionAsked(strRow);
            };
        });
}

std::optional<std::string> CEditionsFlow::BackFrom(const std::string& strShownRow)
{
    if (m_arrOpened.empty() || m_arrOpened.back().first != strShownRow) {
        m_arrOpened.clear();
        return std::nullopt;
    }
    std::string strFrom = std::move(m_arrOpened.back().second);
    m_arrOpened.pop_back();
    return strFrom;
}

void CEditionsFlow::Recount()
{
    if (m_shown && m_pBox->isVisible())
        Put();
}

void CEditionsFlow::CancelAndWait()
{
    m_pWorker->CancelAndWait();
}

std::optional<PricedEdition> CEditionsFlow::CheapestEditionOf(const std::string& strIsbn) const
{
    const auto known = m_cheapest.find(strIsbn);
    if (known == m_cheapest.end())
        return std::nullopt;
    return known->second;
}

void CEditionsFlow::Show(Shown shown)
{
    if (shown.strRow != m_strAskedRow || !m_offers.isVisible())
        return;
    m_shown = std::move(shown);
    Put();
}

void CEditionsFlow::Put()
{
    m_arrPriced = PriceEditions(m_shown->editions, m_shown->books, m_fnSettings().priceRules);
    if (const std::optional<std::string> isbn = ExtractIsbn(m_shown->strRow)) {
        const std::optional<std::size_t> cheapest = CheapestEdition(m_arrPriced);
        if (cheapest)
            m_cheapest[*isbn] = m_arrPriced[*cheapest];
        else
            m_cheapest.erase(*isbn);
    }
    std::vector<QString> arrRows;
    for (const PricedEdition& edition : m_arrPriced)
        arrRows.push_back(EditionText(EditionLine(edition) + " \u00B7 " + edition.listing.title));
    const QString strSpoken = EditionText(EditionsSpoken(m_arrPriced));
    m_pBox->SetEditions(strSpoken, arrRows);
    if (!m_pBox->isVisible()) {
        // The strip takes the lower part of the offers' place.
        m_rcOffers = m_offers.geometry();
        m_nBoxHeight = m_pBox->HeightFor(int(arrRows.size()));
        m_pBox->show();
        m_pBox->raise();
        Layout();
        QWidget::setTabOrder(&m_offers, &m_pBox->List());
    }
}

void CEditionsFlow::KeepUnderOffers(QWidget& line)
{
    m_pLineUnder = &line;
    line.installEventFilter(this);
}

void CEditionsFlow::Layout()
{
    if (m_bLayingOut || !m_pBox->isVisible())
        return;
    m_bLayingOut = true;
    m_pBox->setGeometry(
        m_rcOffers.left(), m_rcOffers.bottom() - m_nBoxHeight + 1, m_rcOffers.width(), m_nBoxHeight);
    QRect rcList = m_rcOffers;
    rcList.setBottom(m_pBox->geometry().top() - kEditionsGap);
    // The line sits right under the offers, as it does without the strip.
    if (m_pLineUnder && m_pLineUnder->isVisible()) {
        const int nLine = m_pLineUnder->height();
        rcList.setBottom(rcList.bottom() - nLine - 3);
        m_pLineUnder->setGeometry(rcList.left(), rcList.bottom() + 3, rcList.width(), nLine);
    }
    if (rcList != m_offers.geometry())
        m_offers.MoveWindow(rcList);
    m_nBelowOffers = m_rcOffers.bottom() - rcList.bottom();
    m_bLayingOut = false;
}

void CEditionsFlow::Hide()
{
    m_shown.reset();
    m_arrPriced.clear();
    m_pBox->hide();
}

bool CEditionsFlow::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    if (pWatched == &m_offers && pEvent->type() == QEvent::Hide) {
        m_pWorker->Cancel();
        Hide();
    } else if (pWatched == &m_offers && !m_bLayingOut && m_pBox->isVisible()
        && (pEvent->type() == QEvent::Move || pEvent->type() == QEvent::Resize)) {
        // The window moved the offers (it was resized): the place they share with the strip goes with them.
        m_rcOffers = m_offers.geometry().adjusted(0, 0, 0, m_nBelowOffers);
        Layout();
    } else if (pWatched == m_pLineUnder
        && (pEvent->type() == QEvent::Show || pEvent->type() == QEvent::Hide || pEvent->type() == QEvent::Move
            || pEvent->type() == QEvent::Resize)) {
        Layout();
    }
    return false;
}
