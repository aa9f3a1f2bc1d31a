// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's requests against servers on loopback, each against a floor measured in the same
// run: Enter to the result rows painted against a bare libcurl fetch plus TinyXML parse of the same
// address and the same rows, with their pictures, painted by a plain QTableView; opening a book to its
// offers and cover painted against the two bare fetches, the parse, the offers painted the same way and
// the cover decoded and painted by a QLabel; and the longest pause of the interface thread's event loop
// while the window downloads 5 MB (a search document, a cover), next to the same heartbeat during a bare
// fetch on a plain thread (the machine's own pauses); and how long after the rows of a page the price
// line of every row is painted. "--layout-dpi=120" measures the large layout.
#include "AppBenchSupport.h"
#include "BenchBookServer.h"
#include "GoalReporter.h"
#include "TempDir.h"
#include "app/window/FolioquestDlg.h"
#include "listview/ListCtrlEx.h"
#include "service/RequestAddress.h"

#include "bookserver/answers/Documents.h"
#include "bookserver/catalogue/CatalogueBuilder.h"
#include "bookserver/covers/CoverRenderer.h"
#include "service/Isbn.h"

#include <curl/curl.h>
#include <httplib.h>
#include <tinyxml.h>

#include <QBuffer>
#include <QHeaderView>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <algorithm>
#include <atomic>
#include <filesystem>
#include <memory>
#include <thread>

namespace {

using namespace appbench;
using folioquest::IDC_COVER;
using folioquest::IDC_KEYWORDS;
using folioquest::IDC_PROGRESS;
using folioquest::IDC_SEARCH_TAB;

const std::string kKeywords = "algebra";
constexpr int kCatalogueBooks = 30;
constexpr int kRowsPerPage = 10;
constexpr std::size_t kBigAnswerBytes = 5 * 1024 * 1024;

std::string BenchIsbn(int nBook)
{
    std::string isbn = "978000000" + std::to_string(100 + nBook);
    return isbn + folioquest::Isbn13CheckDigit(isbn);
}

// A small catalogue whose books carry real cover pictures.
void FillCoverCatalogue(folioquest::CCatalogueBuilder& builder)
{
    builder.AddStore("north-books", "North Books");
    builder.AddStore("south-sons", "South & Sons");
    for (int i = 0; i < kCatalogueBooks; ++i) {
        const folioquest::Book book { BenchIsbn(i), "Linear Algebra, part " + std::to_string(i + 1),
            "Gilbert Strang", "2016" };
        builder.AddBook(book,
            { { "north-books", "", "New", "$84.50" }, { "south-sons", "", "Used", "$41.00" },
                { "north-books", "", "Rental", "$19.99" } },
            folioquest::CCoverRenderer::RenderJpeg(book, "Mathematics"));
    }
}

// A JPEG of noise of at least nBytes (noise hardly compresses), padded to exactly nBytes after its end.
std::string BigJpeg(std::size_t nBytes)
{
    QImage image(1800, 1400, QImage::Format_RGB32);
    QRandomGenerator random(7);
    for (int y = 0; y < image.height(); ++y) {
        auto* pLine = reinterpret_cast<quint32*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            pLine[x] = random.generate() | 0xFF000000u;
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 95);
    std::string jpeg(bytes.constData(), std::size_t(bytes.size()));
    if (jpeg.size() < nBytes)
        jpeg.resize(nBytes, '\0');
    return jpeg;
}

// A search results document of one page of books, followed by white space up to nBytes.
std::string BigSearchDocument(std::size_t nBytes)
{
    folioquest::SearchPage page;
    page.totalBooks = kRowsPerPage;
    page.totalPages = 1;
    for (int i = 0; i < kRowsPerPage; ++i)
        page.books.push_back(
            { BenchIsbn(i), "Linear Algebra, part " + std::to_string(i + 1), "Gilbert Strang", "2016" });
    std::string document = folioquest::SearchResultsDocument(page, 1);
    const std::string line = std::string(79, ' ') + "\n";
    while (document.size() + line.size() <= nBytes)
        document += line;
    document.resize(nBytes, '\n');
    return document;
}

// A loopback server whose search document and cover are 5 MB each, sent in 64 KB pieces, optionally paced
// so that a download lasts about a second.
class BigAnswerServer
{
public:
    explicit BigAnswerServer(bool bPaced)
        : m_search(BigSearchDocument(kBigAnswerBytes))
        , m_cover(BigJpeg(kBigAnswerBytes))
        , m_pace(bPaced ? std::chrono::milliseconds(12) : std::chrono::milliseconds(0))
    {
        m_server.Get("/api_search_book.php",
            [this](const httplib::Request&, httplib::Response& res) { Send(res, m_search, "text/xml"); });
        m_server.Get("/api_search.php", [this](const httplib::Request&, httplib::Response& res) {
            const folioquest::Book book { BenchIsbn(0), "Linear Algebra, part 1", "Gilbert Strang", "2016" };
            std::string document = folioquest::BookDetailsDocument(
                book, { { "north-books", "North Books", "New", "$84.50" } }, Base());
            res.set_content(document, "text/xml");
        });
        m_server.Get(R"(/covers/.*)",
            [this](const httplib::Request&, httplib::Response& res) { Send(res, m_cover, "image/jpeg"); });
        m_nPort = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        for (int i = 0; i < 1000 && !m_server.is_running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ~BigAnswerServer()
    {
        m_server.stop();
        m_thread.join();
    }

    std::string Base() const { return "http://127.0.0.1:" + std::to_string(m_nPort); }
    folioquest::ServiceSettings Settings() const
    {
        folioquest::ServiceSettings settings;
        settings.baseAddress = Base();
        settings.accessCode = kBenchAccessCode;
        return settings;
    }
    std::string CoverAddress() const { return folioquest::CoverAddress(Base(), BenchIsbn(0)); }

private:
    void Send(httplib::Response& res, const std::string& body, const char* pszType)
    {
        res.set_content_provider(body.size(), pszType,
            [&body, pace = m_pace](std::size_t nOffset, std::size_t nLength, httplib::DataSink& sink) {
                const std::size_t nPiece = std::min<std::size_t>(64 * 1024, nLength);
                sink.write(body.data() + nOffset, nPiece);
                if (pace.count() > 0)
                    std::this_thread::sleep_for(pace);
                return true;
            });
    }

    const std::string m_search;
    const std::string m_cover;
    const std::chrono::milliseconds m_pace;
    httplib::Server m_server;
    int m_nPort = 0;
    std::thread m_thread;
};

// The floors: libcurl's easy interface into a file, and TinyXML's LoadFile.
bool BareFetch(const std::string& address, const char* pszPath)
{
    std::FILE* pFile = std::fopen(pszPath, "wb");
    if (pFile == nullptr)
        return false;
    CURL* pCurl = curl_easy_init();
    curl_easy_setopt(pCurl, CURLOPT_URL, address.c_str());
    curl_easy_setopt(pCurl, CURLOPT_WRITEDATA, pFile);
    curl_easy_setopt(pCurl, CURLOPT_FAILONERROR, 1L);
    const CURLcode result = curl_easy_perform(pCurl);
    curl_easy_cleanup(pCurl);
    std::fclose(pFile);
    return result == CURLE_OK;
}

bool BareParse(const char* pszPath, TiXmlDocument& document)
{
    return document.LoadFile(pszPath, TIXML_ENCODING_UTF8);
}

// The elements' texts of a parsed document's children named pszName, each as one list of texts.
std::vector<std::vector<QString>> ChildTexts(const TiXmlDocument& document, const char* pszName)
{
    std::vector<std::vector<QString>> arrTexts;
    const TiXmlElement* pRoot = document.RootElement();
    for (const TiXmlElement* pItem = pRoot ? pRoot->FirstChildElement(pszName) : nullptr; pItem;
         pItem = pItem->NextSiblingElement(pszName)) {
        std::vector<QString>& texts = arrTexts.emplace_back();
        for (const TiXmlElement* pField = pItem->FirstChildElement(); pField;
             pField = pField->NextSiblingElement())
            texts.push_back(QString::fromUtf8(pField->GetText() ? pField->GetText() : ""));
    }
    return arrTexts;
}

// The floors' window: a plain window of the main window's size with a QTableView where the window's list
// stands (the same rectangle, columns, headings and row height), painting through Qt's default delegate
// the rows it is given, each with the list's picture in its last column, and a QLabel for a cover.
class BareTableWindow
{
public:
    BareTableWindow(const QSize& szWindow, folioquest::ListView view, int nLayoutScale, int nRowHeight)
    {
        const folioquest::ListConfiguration config = folioquest::ListConfigurationFor(view, nLayoutScale);
        m_window.resize(szWindow);
        QStringList headings;
        for (const folioquest::ListColumn& column : config.arrColumns)
            headings << QString::fromLatin1(column.pszHeading);
        m_model.setColumnCount(int(headings.size()));
        m_model.setHorizontalHeaderLabels(headings);
        m_table.setParent(&m_window);
        m_table.setModel(&m_model);
        m_table.setGeometry(config.rcWindow);
        for (int nCol = 0; nCol < int(config.arrColumns.size()); ++nCol)
            m_table.setColumnWidth(nCol, config.arrColumns[std::size_t(nCol)].nWidth);
        m_table.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        m_table.verticalHeader()->setDefaultSectionSize(nRowHeight);
        m_table.verticalHeader()->hide();
        if (!config.bOwnHeaderAndDialogFont)
            m_table.horizontalHeader()->hide();
        m_table.setWordWrap(false);
        m_table.setIconSize(QImage(folioquest::PngResourcePath(int(config.arrPictures.front()))).size());
        // Decoded once, as the window's list keeps its pictures from one list to the next.
        m_picture
            = QIcon(QPixmap::fromImage(QImage(folioquest::PngResourcePath(int(config.arrPictures.front())))));
        m_cover.setParent(&m_window);
        m_cover.setScaledContents(true);
        m_cover.hide();
        m_coverOrigin = folioquest::DetailsPanelRect(nLayoutScale).topLeft();
        EventWait painted { CompletePaint(m_window) };
        m_window.show();
        painted.Wait();
    }

    // No rows and no cover, painted so.
    void Clear()
    {
        m_model.removeRows(0, m_model.rowCount());
        m_cover.hide();
        Settle();
    }
    void Fill(const std::vector<std::vector<QString>>& arrRows)
    {
        const int nPictureColumn = m_model.columnCount() - 1;
        m_model.setRowCount(int(arrRows.size()));
        for (int nRow = 0; nRow < int(arrRows.size()); ++nRow) {
            const std::vector<QString>& cells = arrRows[std::size_t(nRow)];
            for (int nCol = 0; nCol < nPictureColumn && nCol < int(cells.size()); ++nCol)
                m_model.setItem(nRow, nCol, new QStandardItem(cells[std::size_t(nCol)]));
            m_model.setItem(nRow, nPictureColumn, new QStandardItem(m_picture, QString()));
        }
    }
    void ShowCover(const QImage& picture)
    {
        m_cover.setPixmap(QPixmap::fromImage(picture));
        m_cover.setGeometry(folioquest::CoverRectForPicture(picture.size()).translated(m_coverOrigin));
        m_cover.show();
    }
    int RowCount() const { return m_model.rowCount(); }
    QWidget& Viewport() { return *m_table.viewport(); }
    QLabel& Cover() { return m_cover; }

private:
    QWidget m_window;
    QStandardItemModel m_model;
    QTableView m_table;
    QLabel m_cover;
    QIcon m_picture;
    QPoint m_coverOrigin;
};

std::unique_ptr<CFolioquestDlg> ShownWindow(const folioquest::ServiceSettings& settings)
{
    auto pDlg = std::make_unique<CFolioquestDlg>(settings, std::chrono::milliseconds(0));
    pDlg->OnInitDialog();
    EventWait painted { CompletePaint(*pDlg) };
    pDlg->show();
    if (!painted.Wait())
        return nullptr;
    static_cast<QLineEdit*>(pDlg->GetDlgItem(IDC_KEYWORDS))->setText(QString::fromStdString(kKeywords));
    return pDlg;
}

// Input goes to the widgets as the window system hands it over, without running the event loop on the
// way: what the handler leaves to the loop happens in the loop, where the measurement sees it.
void Click(QWidget& widget, const QPoint& point)
{
    QTest::mouseClick(&widget, Qt::LeftButton, Qt::NoModifier, point);
}

void PressEnter(CFolioquestDlg& dlg)
{
    QTest::keyClick(dlg.focusWidget() ? dlg.focusWidget() : &dlg, Qt::Key_Return);
}

// Back to the home view, painted, with the keyword box focused.
void GoHome(CFolioquestDlg& dlg)
{
    Click(dlg, dlg.GetDlgItem(IDC_SEARCH_TAB)->geometry().center());
    dlg.GetDlgItem(IDC_KEYWORDS)->setFocus();
    Settle();
}

// A paint of the result list while it holds the rows of a page.
EventWait::Hit RowsPainted(CFolioquestDlg& dlg)
{
    CListCtrlEx& list = dlg.GetList();
    return PaintOf(*list.viewport(), [&list] { return list.GetItemCount() == kRowsPerPage; });
}

// A paint of the result list once every row of the page shows its price line.
EventWait::Hit LinesPainted(CFolioquestDlg& dlg)
{
    CListCtrlEx& list = dlg.GetList();
    return PaintOf(*list.viewport(), [&list] {
        if (list.GetItemCount() != kRowsPerPage)
            return false;
        for (int nRow = 0; nRow < kRowsPerPage; ++nRow)
            if (list.GetItemNote(nRow).empty())
                return false;
        return true;
    });
}

// From the home view, Enter and the rows painted, outside any measurement.
bool ShowResults(CFolioquestDlg& dlg)
{
    GoHome(dlg);
    EventWait rows(RowsPainted(dlg));
    PressEnter(dlg);
    return rows.Wait() && (Settle(), true);
}

// A click on the first row's text, where a user clicks it.
void ClickFirstRow(CFolioquestDlg& dlg)
{
    CListCtrlEx& list = dlg.GetList();
    QRect rcCell;
    list.GetSubItemRect(0, 0, rcCell);
    Click(*list.viewport(), list.ViewportFromClient(QPoint(rcCell.left() + 30, rcCell.center().y())));
}

// Runs the event loop until the window has no download running.
bool WaitUntilIdle(CFolioquestDlg& dlg)
{
    for (int i = 0; i < 2000 && dlg.IsDownloading(); ++i)
        QTest::qWait(5);
    Settle();
    return !dlg.IsDownloading();
}

// Notes when the widget first receives an event of the given type; never ends a wait.
EventWait::Hit MomentOf(const QWidget& widget, QEvent::Type type, Clock::time_point& moment)
{
    return [&widget, type, &moment](QObject* pObject, QEvent* pEvent) {
        if (pObject == &widget && pEvent->type() == type && moment == Clock::time_point {})
            moment = Clock::now();
        return false;
    };
}

// A paint of the cover picture once it is shown.
EventWait::Hit CoverPainted(CFolioquestDlg& dlg)
{
    QWidget& cover = *dlg.GetDlgItem(IDC_COVER);
    return PaintOf(cover, [&cover] { return cover.isVisible(); });
}

void EnterToRowsPainted(benchmark::State& state)
{
    BenchBookServer server(FillCoverCatalogue);
    const auto pDlg = ShownWindow(server.Settings());
    if (!pDlg) {
        state.SkipWithError("the window did not paint");
        return;
    }
    const std::string address = folioquest::SearchAddress(server.Settings(), kKeywords, 1);
    std::vector<double> arrHandOver;
    int nWithLines = 0;
    int nSearches = 0;
    const auto search = [&]() -> double {
        GoHome(*pDlg);
        EventWait rows(RowsPainted(*pDlg));
        // The price lines are on: each page's come after its rows, and are waited for after the sample.
        EventWait lines(LinesPainted(*pDlg));
        // The window hides the progress bar first thing when the worker hands the download over.
        Clock::time_point handedOver {};
        EventWait marker(MomentOf(*pDlg->GetDlgItem(IDC_PROGRESS), QEvent::Hide, handedOver));
        const auto start = Clock::now();
        PressEnter(*pDlg);
        const bool bPainted = rows.Wait();
        const double fMs = Milliseconds(Clock::now() - start);
        arrHandOver.push_back(Milliseconds(handedOver - start));
        ++nSearches;
        nWithLines += lines.Wait(5000) ? 1 : 0;
        return bPainted ? fMs : -1;
    };
    if (!ShowResults(*pDlg)) {
        state.SkipWithError("the window showed no results");
        return;
    }
    BareTableWindow table(pDlg->size(), folioquest::ListView::SearchResults, pDlg->GetLayoutScale(),
        pDlg->GetList().GetRowHeight());
    const auto bare = [&]() -> double {
        table.Clear();
        EventWait rows(PaintOf(table.Viewport(), [&table] { return table.RowCount() == kRowsPerPage; }));
        const auto start = Clock::now();
        TiXmlDocument document;
        if (!BareFetch(address, "bare-search.xml") || !BareParse("bare-search.xml", document))
            return -1;
        // One text per book: its fields, a line each, as the window's rows show them.
        std::vector<std::vector<QString>> arrRows;
        for (const std::vector<QString>& fields : ChildTexts(document, "book"))
            arrRows.push_back({ QStringList(fields.begin(), fields.end()).join(QLatin1Char('\n')) });
        table.Fill(arrRows);
        return rows.Wait() ? Milliseconds(Clock::now() - start) : -1;
    };
    PairedSamples samples;
    int nIteration = 0;
    for (auto _ : state)
        if (!samples.Take(state, nIteration++, search, bare))
            return;
    samples.Report(state);
    state.counters["handed_over_ms"] = PairedSamples::Median(arrHandOver);
    state.counters["with_price_lines"] = nSearches == 0 ? 0.0 : double(nWithLines) / nSearches;
}

// From the paint of a results page's ten rows to the paint that shows every row's price line: the one
// batch request of the page's offers, sent once the rows are in, against the same local server.
void ResultLinesAfterRows(benchmark::State& state)
{
    BenchBookServer server(FillCoverCatalogue);
    const auto pDlg = ShownWindow(server.Settings());
    if (!pDlg || !ShowResults(*pDlg)) {
        state.SkipWithError("the window showed no results");
        return;
    }
    std::vector<double> arrAfter;
    std::vector<double> arrRows;
    for (auto _ : state) {
        GoHome(*pDlg);
        Clock::time_point rowsPainted {};
        EventWait rows([&](QObject* pObject, QEvent* pEvent) {
            if (RowsPainted(*pDlg)(pObject, pEvent) && rowsPainted == Clock::time_point {})
                rowsPainted = Clock::now();
            return false;
        });
        EventWait lines(LinesPainted(*pDlg));
        const auto start = Clock::now();
        PressEnter(*pDlg);
        if (!lines.Wait() || rowsPainted == Clock::time_point {}) {
            state.SkipWithError("the price lines were not painted");
            return;
        }
        const double fAfter = Milliseconds(Clock::now() - rowsPainted);
        arrAfter.push_back(fAfter);
        arrRows.push_back(Milliseconds(rowsPainted - start));
        state.SetIterationTime(fAfter / 1000.0);
        Settle();
    }
    state.counters["lines_after_rows_ms"] = PairedSamples::Median(arrAfter);
    state.counters["lines_after_rows_max_ms"] = *std::max_element(arrAfter.begin(), arrAfter.end());
    state.counters["rows_ms"] = PairedSamples::Median(arrRows);
}

void OpenBookToCoverPainted(benchmark::State& state)
{
    BenchBookServer server(FillCoverCatalogue);
    const auto pDlg = ShownWindow(server.Settings());
    if (!pDlg) {
        state.SkipWithError("the window did not paint");
        return;
    }
    const std::string address = folioquest::DetailsAddress(server.Settings(), BenchIsbn(0));
    std::vector<double> arrDetails;
    std::vector<double> arrCoverShown;
    std::vector<double> arrClick;
    const auto open = [&]() -> double {
        if (!ShowResults(*pDlg))
            return -1;
        EventWait cover(CoverPainted(*pDlg));
        Clock::time_point detailsArrived {};
        Clock::time_point coverShown {};
        EventWait details(MomentOf(*pDlg->GetDlgItem(IDC_PROGRESS), QEvent::Hide, detailsArrived));
        EventWait shown(MomentOf(*pDlg->GetDlgItem(IDC_COVER), QEvent::Show, coverShown));
        const auto start = Clock::now();
        ClickFirstRow(*pDlg);
        arrClick.push_back(Milliseconds(Clock::now() - start));
        const bool bPainted = cover.Wait();
        const double fMs = Milliseconds(Clock::now() - start);
        arrDetails.push_back(Milliseconds(detailsArrived - start));
        arrCoverShown.push_back(Milliseconds(coverShown - start));
        return bPainted && pDlg->GetViewMode() == CFolioquestDlg::ViewBookDetails ? fMs : -1;
    };
    if (!ShowResults(*pDlg) || (ClickFirstRow(*pDlg), !WaitUntilIdle(*pDlg))) {
        state.SkipWithError("the window did not open the book");
        return;
    }
    BareTableWindow table(pDlg->size(), folioquest::ListView::BookDetails, pDlg->GetLayoutScale(),
        pDlg->GetList().GetRowHeight());
    const auto bare = [&]() -> double {
        table.Clear();
        bool bRows = false;
        bool bCover = false;
        EventWait painted([&](QObject* pObject, QEvent* pEvent) {
            if (pEvent->type() == QEvent::Paint) {
                bRows = bRows || (pObject == &table.Viewport() && table.RowCount() > 0);
                bCover = bCover || (pObject == &table.Cover() && table.Cover().isVisible());
            }
            return bRows && bCover;
        });
        const auto start = Clock::now();
        TiXmlDocument document;
        if (!BareFetch(address, "bare-descr.xml") || !BareParse("bare-descr.xml", document))
            return -1;
        const TiXmlElement* pCover
            = document.RootElement() ? document.RootElement()->FirstChildElement("cover") : nullptr;
        // Store, then the price with its note, as the window's offers show them.
        std::vector<std::vector<QString>> arrRows;
        for (const std::vector<QString>& fields : ChildTexts(document, "offer"))
            if (fields.size() >= 3)
                arrRows.push_back(
                    { fields[1], fields[2] + QStringLiteral(" (") + fields[0] + QLatin1Char(')') });
        table.Fill(arrRows);
        if (!pCover || !pCover->GetText() || !BareFetch(pCover->GetText(), "bare-cover.jpg"))
            return -1;
        QImageReader reader(QStringLiteral("bare-cover.jpg"));
        reader.setDecideFormatFromContent(true);
        const QImage picture = reader.read();
        if (picture.isNull())
            return -1;
        table.ShowCover(picture);
        return painted.Wait() ? Milliseconds(Clock::now() - start) : -1;
    };
    PairedSamples samples;
    int nIteration = 0;
    for (auto _ : state)
        if (!samples.Take(state, nIteration++, open, bare))
            return;
    samples.Report(state);
    state.counters["details_handed_over_ms"] = PairedSamples::Median(arrDetails);
    state.counters["cover_shown_ms"] = PairedSamples::Median(arrCoverShown);
    state.counters["click_ms"] = PairedSamples::Median(arrClick);
}

enum class BigAnswer { SearchDocument, Cover };

// The heartbeat during one download by the window: from Enter (search document) or from the click on a
// row (cover) to what arrived painted. The transfer is everything before the window applies the
// download (the progress bar hidden, the cover shown); applying it is the gap that holds that moment.
struct WindowPauses
{
    double fTrigger = 0; // the key or click handler itself
    double fTransfer = 0;
    double fApply = 0;
    double fWhole = 0;
    double fDuration = 0;
};

bool MeasureWindowDownload(CFolioquestDlg& dlg, BigAnswer answer, Heartbeat& beat, WindowPauses& pauses)
{
    if (answer == BigAnswer::Cover) {
        if (!ShowResults(dlg))
            return false;
    } else {
        GoHome(dlg);
    }
    QWidget& progress = *dlg.GetDlgItem(IDC_PROGRESS);
    QWidget& cover = *dlg.GetDlgItem(IDC_COVER);
    Clock::time_point applied {};
    EventWait marker([&](QObject* pObject, QEvent* pEvent) {
        const bool bApplied = answer == BigAnswer::Cover
            ? pObject == &cover && pEvent->type() == QEvent::Show
            : pObject == &progress && pEvent->type() == QEvent::Hide;
        if (bApplied)
            applied = Clock::now();
        return bApplied;
    });
    EventWait done(answer == BigAnswer::Cover ? CoverPainted(dlg) : RowsPainted(dlg));

    beat.Start();
    // A running event loop, not QTest::qWait: that one sleeps 10 ms between its rounds of events, and the
    // last of those sleeps would be counted as the window's pause.
    QEventLoop settle;
    QTimer::singleShot(20, Qt::PreciseTimer, &settle, &QEventLoop::quit);
    settle.exec();
    const auto start = Clock::now();
    if (answer == BigAnswer::Cover)
        ClickFirstRow(dlg);
    else
        PressEnter(dlg);
    const auto triggered = Clock::now();
    const bool bDone = done.Wait(60000);
    const auto end = Clock::now();
    beat.Stop();
    if (!bDone || applied == Clock::time_point {})
        return false;
    pauses.fTrigger = Milliseconds(triggered - start);
    pauses.fTransfer = beat.LongestGapEndingIn(triggered, applied);
    pauses.fApply = beat.GapAround(applied);
    pauses.fWhole = beat.LongestGapEndingIn(start, end);
    pauses.fDuration = Milliseconds(end - start);
    return true;
}

// The same heartbeat while a plain thread fetches the same address: the machine's own floor.
double BareDownloadLongestGap(const std::string& address, Heartbeat& beat)
{
    QEventLoop loop;
    std::atomic<bool> bOk { false };
    beat.Start();
    const auto start = Clock::now();
    std::thread worker([&] {
        bOk = BareFetch(address, "bare-big");
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec();
    worker.join();
    beat.Stop();
    return bOk ? beat.LongestGapEndingIn(start, Clock::now()) : -1;
}

void DownloadPause(benchmark::State& state, BigAnswer answer, bool bPaced)
{
    BigAnswerServer server(bPaced);
    const auto pDlg = ShownWindow(server.Settings());
    if (!pDlg) {
        state.SkipWithError("the window did not paint");
        return;
    }
    const std::string address = answer == BigAnswer::Cover
        ? server.CoverAddress()
        : folioquest::SearchAddress(server.Settings(), kKeywords, 1);
    Heartbeat beat;
    std::vector<double> arrTrigger, arrTransfer, arrApply, arrWhole, arrFloor;
    for (auto _ : state) {
        WindowPauses pauses;
        if (!MeasureWindowDownload(*pDlg, answer, beat, pauses)) {
            state.SkipWithError("the download did not arrive");
            return;
        }
        const double fFloor = BareDownloadLongestGap(address, beat);
        if (fFloor < 0) {
            state.SkipWithError("the bare download failed");
            return;
        }
        arrTrigger.push_back(pauses.fTrigger);
        arrTransfer.push_back(pauses.fTransfer);
        arrApply.push_back(pauses.fApply);
        arrWhole.push_back(pauses.fWhole);
        arrFloor.push_back(fFloor);
        state.SetIterationTime(pauses.fDuration / 1000.0);
    }
    // The worst of the runs: a pause is felt when it happens once.
    const auto worst
        = [](const std::vector<double>& values) { return *std::max_element(values.begin(), values.end()); };
    state.counters["transfer_max_ms"] = worst(arrTransfer);
    state.counters["transfer_median_ms"] = PairedSamples::Median(arrTransfer);
    state.counters["trigger_ms"] = PairedSamples::Median(arrTrigger);
    state.counters["apply_ms"] = PairedSamples::Median(arrApply);
    state.counters["whole_max_ms"] = worst(arrWhole);
    state.counters["floor_max_ms"] = worst(arrFloor);
}

BENCHMARK(EnterToRowsPainted)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenBookToCoverPainted)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);
BENCHMARK(ResultLinesAfterRows)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DownloadPause, SearchDocumentPaced, BigAnswer::SearchDocument, true)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DownloadPause, CoverPaced, BigAnswer::Cover, true)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DownloadPause, SearchDocumentFull, BigAnswer::SearchDocument, false)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    const int nDpi = TakeLayoutDpi(argc, argv);
    PrepareProgramQt(nDpi);
    QApplication app(argc, argv);
    SetUpProgramQt(app);
    curl_global_init(CURL_GLOBAL_DEFAULT);

    using goaltable::Rule;
    RunBenchmarksWithGoals(argc, argv, nDpi,
        {
            { "Enter → result rows painted", "EnterToRowsPainted", "measured_ms", "floor_ms", "ms",
                Rule::RatioAtMost, 1.2 },
            { "Open a book → offers and cover painted", "OpenBookToCoverPainted", "measured_ms", "floor_ms",
                "ms", Rule::RatioAtMost, 1.2 },
            { "Result rows painted → every row's price line painted (10 rows)", "ResultLinesAfterRows",
                "lines_after_rows_ms", "", "ms", Rule::ValueBelow, 50 },
            { "UI pause: longest, during a 5 MB search document", "DownloadPause/SearchDocumentPaced",
                "transfer_max_ms", "floor_max_ms", "ms", Rule::ValueBelow, 20 },
            { "UI pause: longest, during a 5 MB cover", "DownloadPause/CoverPaced", "transfer_max_ms",
                "floor_max_ms", "ms", Rule::ValueBelow, 20 },
            { "UI pause: longest, during a 5 MB search document at full speed",
                "DownloadPause/SearchDocumentFull", "transfer_max_ms", "floor_max_ms", "ms", Rule::ValueBelow,
                20 },
        });
    curl_global_cleanup();
    return 0;
}
