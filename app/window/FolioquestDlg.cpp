// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/window/FolioquestDlg.h"

#include "app/booklist/BooklistDlg.h"
#include "app/booklist/BooklistImporter.h"
#include "app/prices/PriceNotes.h"
#include "app/prices/PriceWatch.h"
#include "app/prices/SavedBookCommands.h"
#include "app/savedlist/BooksWritten.h"
#include "app/savedlist/SavedListWriter.h"
#include "app/settings/PreferencesDlg.h"
#include "app/settings/SettingsLoader.h"
#include "app/term/TermTotalLine.h"
#include "app/ui/Announcer.h"
#include "app/ui/DialogFont.h"
#include "app/ui/MessageBoxes.h"
#include "app/ui/ModalDialogs.h"
#include "app/window/InformationPicture.h"
#include "app/window/KeyboardCues.h"
#include "app/window/ListSetup.h"
#include "app/window/MainControls.h"
#include "app/window/OfferRows.h"
#include "app/window/Pictures.h"
#include "app/window/SplashScreen.h"
#include "app/window/SpokenText.h"
#include "app/window/ViewEntries.h"
#include "app/window/WindowBackground.h"
#include "app/window/WindowMenu.h"
#include "controls/BitmapCtrl.h"
#include "controls/Label.h"
#include "controls/LinkOpener.h"
#include "controls/PictureControl.h"
#include "listview/ListCtrlEx.h"
#include "resources/Resources.h"
#include "service/BookRow.h"
#include "service/Booklist.h"
#include "service/BooklistImport.h"
#include "service/Isbn.h"
#include "service/ListExport.h"
#include "service/PriceMemory.h"
#include "service/RequestAddress.h"
#include "service/SavedList.h"
#include "service/ServiceCheck.h"
#include "widgetbase/FocusCues.h"
#include "widgetbase/LogFont.h"
#include "widgetbase/NarrowText.h"

#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <algorithm>
#include <array>
#include <cstdio>

using namespace folioquest;

namespace {

QString Text(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

} // namespace

CFolioquestDlg::CFolioquestDlg(
    ServiceSettings settings, std::chrono::milliseconds splashTime, QWidget* pParent)
    : QDialog(pParent,
        Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
            | Qt::WindowCloseButtonHint)
    , m_settings(std::move(settings))
    , m_splashTime(splashTime)
    , m_nDpi(logicalDpiY())
    , m_units(BaseUnitsForDpi(m_nDpi))
    , m_dialogFont(DialogFont(m_nDpi))
    , m_requests(this)
{
    // Before any of the window's controls is seen by a screen reader.
    InstallAppAccessibility();
    setWindowTitle(QStringLiteral("Folioquest"));
    setFont(m_dialogFont);
    // The background is painted whole by paintEvent: nothing needs filling first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(MainClientSize(m_units));
    // The background takes longer to draw than the whole rest of the set-up: it is drawn meanwhile.
    m_pBackground = std::make_unique<CWindowBackground>(size(), LayoutScaleForClientHeight(height()));
    CreateControls();
    ConnectRequests();
    m_pPriceNotes = std::make_unique<CPriceNotes>(
        m_settings.rememberPrices ? std::make_unique<CPriceMemory>(kPriceMemoryFile) : nullptr);
    m_pPriceNotes->SetRules(m_settings.priceRules);
    m_pBookCommands = new CSavedBookCommands(*this, m_nDpi, *m_pPriceNotes, [this]() {
        const int nRow = m_list->GetCurrentRow();
        return m_viewMode == ViewSavedList && nRow >= 0 && std::size_t(nRow) < m_savedBooks.size()
            ? std::optional(m_savedBooks[std::size_t(nRow)])
            : std::nullopt;
    });
    connect(m_pBookCommands, &CSavedBookCommands::targetChanged, this, [this] { ShowRememberedPrices(); });
    m_pImporter = new CBooklistImporter(m_settings, this, this);
    m_pWatch = new CPriceWatch(
        CPriceChecker::SettingsFor(m_settings, m_pPriceNotes->Memory()), this,
        [this](const std::string& strIsbn) { OpenSavedBook(strIsbn); }, QDBusConnection::sessionBus(), this);
    m_pListWriter = std::make_unique<CSavedListWriter>(
        [](const std::vector<std::string>& books) { return SaveSavedList(books, kSavedListFile); });
    connect(m_pListWriter.get(), &CSavedListWriter::failed, this, [this](const QString& strWhy) {
        if (!m_bEnding)
            ReportUnsaved(strWhy.toStdString());
    });
}

CFolioquestDlg::~CFolioquestDlg()
{
    // The workers hand their results to this window and record prices: they end before anything goes.
    StopWorkers();
}

void CFolioquestDlg::ConnectRequests()
{
    connect(&m_requests, &CRequestFlow::started, m_progress, &QWidget::setAccessibleName);
    connect(&m_requests, &CRequestFlow::progressed, this, &CFolioquestDlg::SetProgressPosition);
    connect(&m_requests, &CRequestFlow::stopped, this, [this] {
        // The focus that waited on the bar goes to the view before the bar goes, not through the window's
        // other controls.
        if (m_progress->hasFocus())
            FocusView();
        m_progress->hide();
    });
    connect(&m_requests, &CRequestFlow::searchRead, this, &CFolioquestDlg::ReadSearchResults);
    connect(&m_requests, &CRequestFlow::detailsRead, this, &CFolioquestDlg::ReadBookDetails);
    connect(&m_requests, &CRequestFlow::coverShown, this, &CFolioquestDlg::ShowCover);
    connect(&m_requests, &CRequestFlow::failed, this, [this] {
        ShowError(this, QStringLiteral("Can't connect to the server"));
        // The box is gone: the listener goes on from the view, the list or the help page.
        FocusView();
    });
}

MainControls CFolioquestDlg::Controls()
{
    return { m_pKeywordsEdit, m_progress, m_pNextButton, m_pPreviousButton, m_pBackButton, m_mainPicture,
        m_searchTab, m_savedTab, m_infoTab, m_pageLabel, m_searchButton, m_list, m_pTotalLine, m_infoView,
        m_coverPicture };
}

void CFolioquestDlg::CreateControls()
{
    CreateMainControls(*this, m_units, Controls());
    for (const auto& [pButton, nId] : { std::pair { m_pNextButton, IDC_NEXT },
             std::pair { m_pPreviousButton, IDC_PREVIOUS }, std::pair { m_pBackButton, IDC_BACK } })
        connect(pButton, &QPushButton::clicked, this, [this, nId = nId] { OnCommand(nId); });
    for (const auto& [pTab, tab] : TabsOf(Controls()))
        connect(pTab, &CPictureControl::pressed, this, [this, tab = tab] { ChangeTab(tab); });
    connect(m_searchButton, &CPictureControl::pressed, this, [this] { OnOK(); });
    m_infoView->SetSupportMail(Text(m_settings.supportMail));
    connect(m_infoView, &CBitmapCtrl::mailLinkNotOpened, this, &CFolioquestDlg::OnAddressNotOpened);
    m_pAnnouncer = new CAnnouncer(this);

    m_pMenu = new CWindowMenu(*this, m_nDpi);
    connect(m_pMenu, &CWindowMenu::exportAsked, this, &CFolioquestDlg::OnExportList);
    connect(m_pMenu, &CWindowMenu::preferencesAsked, this, [this] { EditPreferences(); });
    connect(m_pMenu, &CWindowMenu::booklistAsked, this, &CFolioquestDlg::OnAddBooklist);
    connect(m_pMenu, &CWindowMenu::targetAsked, this, [this] { m_pBookCommands->SetTarget(); });
    connect(m_pMenu, &CWindowMenu::historyAsked, this, [this] { m_pBookCommands->ShowHistory(); });
    connect(m_pMenu, &CWindowMenu::checkPricesAsked, this, [this] { CheckPrices(); });
    connect(m_pMenu, &CWindowMenu::addressCopied, this,
        [this] { m_pAnnouncer->SayWhenActive(QStringLiteral("Address copied")); });
    m_pKeys = new CKeyboardCues(*this);
    connect(m_pKeys, &CKeyboardCues::tabAsked, this, [this](int nTab) { ChangeTab(WindowTab(nTab)); });
    // Back wherever Back is shown.
    connect(m_pKeys, &CKeyboardCues::backAsked, this, [this] {
        if (m_pBackButton->isVisible())
            OnCommand(IDC_BACK);
    });
    connect(m_pKeys, &CKeyboardCues::menuAsked, this, [this] { m_pMenu->ShowAtFocus(CurrentRowCommands()); });
}

void CFolioquestDlg::FocusView()
{
    // The keyword box shows a caret when it has the focus: only for a keyboard user or a screen reader's,
    // so a click on the tab leaves the view looking as a mouse user knows it. The listener continues at
    // the list's current row.
    if (isVisible() && !m_bEnding)
        FocusViewControl(
            Controls(), m_viewMode, property(kFocusCuesProperty).toBool() || QAccessible::isActive());
}

void CFolioquestDlg::FocusWhileLoading()
{
    if (!isVisible() || m_bEnding || !isActiveWindow())
        return;
    // While the rows travel the bar says what is being waited for; the list takes the focus with them.
    // It takes the focus before the last view's controls go, so the focus goes nowhere else on the way.
    m_progress->show();
    m_progress->setFocus(Qt::OtherFocusReason);
}

int CFolioquestDlg::DoModal()
{
    if (!m_bInitialized)
        OnInitDialog();
    if (m_bEnding)
        return 0;
    return exec();
}

bool CFolioquestDlg::OnInitDialog()
{
    m_bInitialized = true;
    // The About item lives in the window's context menu (contextMenuEvent).
    // The program gives the application its icon before any window exists, and the window shows it;
    // a window made without one brings its own.
    if (QApplication::windowIcon().isNull())
        setWindowIcon(ApplicationIcon());

    // The window opens in the middle of its screen, and the splash screen in the middle of the window.
    if (const QScreen* pScreen = screen())
        move(pScreen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
    if (m_splashTime.count() > 0)
        CSplashScreen::ShowOver(*this, m_nDpi, m_splashTime);
    if (m_bEnding)
        return true;

    m_savedBooks = LoadSavedListKeepingDamage(kSavedListFile).books;
    m_bListLoaded = true;

    m_layoutScale = LayoutScaleForClientHeight(height());
    SetTabPictures(WindowTab::Search);
    m_homePictureRect = m_mainPicture->geometry();

    // A LOGFONT cell height of 24 pixels, 30 in the large layout.
    m_editFont
        = FontFromLogFont(IsLargeLayout(m_layoutScale) ? 30 : 24, FwNormal, QStringLiteral("MS San Serif"));
    PrepareMainControls(Controls(), m_editFont);
    // A new control holds no cover that would need letting go of.
    m_bCoverParked = true;

    m_pKeywordsEdit->setText(Text(m_keywords));
    ShowHomeView();
    m_pKeywordsEdit->setFocus();
    return true;
}

QWidget* CFolioquestDlg::GetDlgItem(int nId) const
{
    const std::array<std::pair<int, QWidget*>, 13> arrControls { { { IDC_KEYWORDS, m_pKeywordsEdit },
        { IDC_LIST, m_list }, { IDC_MAIN_PICTURE, m_mainPicture }, { IDC_PROGRESS, m_progress },
        { IDC_NEXT, m_pNextButton }, { IDC_PREVIOUS, m_pPreviousButton }, { IDC_BACK, m_pBackButton },
        { IDC_SEARCH_TAB, m_searchTab }, { IDC_SAVED_TAB, m_savedTab }, { IDC_INFO_TAB, m_infoTab },
        { IDC_COVER, m_coverPicture }, { IDC_PAGE_LABEL, m_pageLabel },
        { IDC_SEARCH_BUTTON, m_searchButton } } };
    for (const auto& [nControl, pWidget] : arrControls)
        if (nControl == nId)
            return pWidget;
    return nullptr;
}

int CFolioquestDlg::GetViewMode() const
{
    if (m_viewMode == ViewBookDetails && m_requests.GetState() == CRequestFlow::State::Cover)
        return ViewCoverDownload;
    return m_viewMode;
}

void CFolioquestDlg::HideAllViews()
{
    m_strScannedIsbn.clear();
    m_list->HideAndClear();
    m_infoView->HideAndClear();
    HideViewControls(Controls());
    m_mainPicture->SetCaption("");
    if (m_coverPicture) {
        ParkCover();
        m_coverPicture->hide();
    }
}

void CFolioquestDlg::ParkCover()
{
    // The hidden cover control lets go of the last book's cover by holding the background instead. No
    // request loads a cover into it any more: each view change starts a new request or abandons the last.
    if (!m_bCoverParked)
        m_coverPicture->LoadFromResource(kWoodBackground, "PNG");
    m_bCoverParked = true;
}

void CFolioquestDlg::EnterView(ViewMode view)
{
    const ViewEntry& entry = ViewEntryFor(view);
    if (entry.tab)
        ShowTab(*entry.tab);
    // A view that sends a request has sent it: the bar holds the focus while it travels.
    if (entry.bAbandonsRequest)
        m_requests.Abandon();
    else
        FocusWhileLoading();
    HideAllViews();
    m_viewMode = view;
    // The cover control is to hold the cover this view's request brings.
    if (entry.bCover)
        m_bCoverParked = false;
    ShowViewControls(Controls(), entry);
    if (entry.list) {
        SetUpList(*m_list, ListConfigurationFor(*entry.list, m_layoutScale), *this, m_dialogFont,
            m_arrListPictures);
        m_list->m_pNotifyWnd = this;
        m_list->setAccessibleName(Text(ListNameOf(entry, m_selectedRowText)));
    }
    if (entry.nMainPicture != 0) {
        m_mainPicture->setGeometry(view == ViewHome ? m_homePictureRect : DetailsPanelRect(m_layoutScale));
        m_mainPicture->LoadFromResource(entry.nMainPicture, "PNG");
        m_mainPicture->setAccessibleName(Text(entry.mainPictureName));
        m_mainPicture->setAccessibleDescription(PictureText(int(entry.nMainPicture)));
        m_mainPicture->show();
    }
}

void CFolioquestDlg::ShowHomeView()
{
    EnterView(ViewHome);
    FocusView();
}

// A request is sent before its view is built, which then happens while the request travels: nothing a
// download brings is applied before the interface thread is back in its event loop.
void CFolioquestDlg::StartSearch()
{
    m_nResultsRowToRestore = -1;
    m_keywords = m_pKeywordsEdit->text().toStdString();
    m_requests.StartSearch(SearchAddress(m_settings, m_keywords, m_currentPage));
    EnterView(ViewSearchResults);
    m_pAnnouncer->Say(QStringLiteral("Searching for ") + Text(m_keywords));
}

void CFolioquestDlg::OpenBookDetails(const std::string& strIsbn)
{
    // The last book's cover goes before this book's can arrive.
    m_requests.WithdrawArrival();
    ParkCover();
    // The picture control takes loads from any thread: the cover is decoded on the worker.
    m_requests.StartDetails(DetailsAddress(m_settings, strIsbn), m_pPriceNotes->RecorderFor(strIsbn),
        [pCover = m_coverPicture](const std::string& strFile) { pCover->LoadFromFile(strFile.c_str()); });
    EnterView(ViewBookDetails);
}

void CFolioquestDlg::ShowSavedList(int nCurrentRow)
{
    EnterView(ViewSavedList);
    m_list->InsertItems(0, m_savedBooks);
    const std::string strTotal = ShowRememberedPrices();
    MakeRowCurrent(*m_list, nCurrentRow);
    FocusView();
    m_pAnnouncer->Say(Text(SavedListSpoken(m_savedBooks.size(), strTotal)));
}

std::string CFolioquestDlg::ShowRememberedPrices()
{
    const CPriceNotes::ListPrices prices = m_pPriceNotes->PricesFor(m_savedBooks);
    for (std::size_t nRow = 0; nRow < prices.arrNotes.size(); ++nRow)
        m_list->SetItemNote(int(nRow), prices.arrNotes[nRow]);
    m_pTotalLine->Place(m_list->geometry(), height());
    m_pTotalLine->SetTotal(Text(prices.strTotal));
    m_pTotalLine->show();
    m_list->viewport()->update();
    // Prices that could not be remembered or read are said once, where the prices are shown.
    if (const std::optional<std::string> failure = m_pPriceNotes->TakeFailure(); failure && !m_bStopRequested)
        ShowWarning(this, QStringLiteral("Some prices could not be remembered: ") + Text(*failure));
    return prices.strTotal;
}

void CFolioquestDlg::ShowInformationPage()
{
    EnterView(ViewInformation);
    m_infoView->Create(
        CBitmapCtrl::WS_CHILD | CBitmapCtrl::WS_VISIBLE, InformationViewRect(size(), m_layoutScale), this);
    m_infoView->m_rcLink = InformationLinkRect(m_layoutScale);
    m_infoView->SetBitmap(InformationBitmap(m_layoutScale));
    update();
    FocusView();
}

void CFolioquestDlg::SetTabPictures(WindowTab active)
{
    m_activeTab = active;
    ShowActiveTab(Controls(), active);
}

void CFolioquestDlg::ShowTab(WindowTab tab)
{
    if (tab == m_activeTab || !m_bInitialized)
        return;
    SetTabPictures(tab);
    // The band behind the tabs is drawn again with them.
    update(QRect(0, 0, width(), BandHeight(m_layoutScale)));
}

void CFolioquestDlg::ChangeTab(WindowTab tab)
{
    if (tab == WindowTab::Saved)
        ShowSavedList();
    else if (tab == WindowTab::Information)
        ShowInformationPage();
    else
        ShowHomeView();
}

void CFolioquestDlg::OnCommand(int nId)
{
    if (nId == IDOK || nId == IDC_SEARCH_COMMAND)
        OnOK();
    else if (nId == IDC_NEXT)
        OnNext();
    else if (nId == IDC_PREVIOUS)
        OnPrevious();
    else if (nId == IDC_BACK)
        OnBack();
}

void CFolioquestDlg::OnOK()
{
    // A barcode scanner types a book's ISBN and Enter: its book opens once the service has found it.
    const IsbnReading scanned = ReadScannedIsbn(m_pKeywordsEdit->text().toStdString());
    if (scanned.verdict == IsbnReading::Verdict::BadCheckDigit) {
        ShowError(this,
            QStringLiteral("\"%1\" is not an ISBN: its check digit is wrong. Check the number and try again.")
                .arg(m_pKeywordsEdit->text().trimmed()));
        m_pKeywordsEdit->selectAll();
        return;
    }
    if (scanned.verdict == IsbnReading::Verdict::Valid)
        m_pKeywordsEdit->setText(Text(scanned.isbn13));
    m_currentPage = 1;
    StartSearch();
    m_strScannedIsbn = scanned.isbn13;
}

void CFolioquestDlg::OnNext()
{
    if (m_currentPage < m_totalPages) {
        ++m_currentPage;
        StartSearch();
    }
}

void CFolioquestDlg::OnPrevious()
{
    if (m_currentPage > 1) {
        --m_currentPage;
        StartSearch();
    }
}

void CFolioquestDlg::OnBack()
{
    const BackTarget back = m_backTo;
    if (back.view == ViewSavedList) {
        ShowSavedList(back.nRow);
        return;
    }
    StartSearch();
    // The results page arrives later: its row is made current then.
    m_nResultsRowToRestore = back.nRow;
}

void CFolioquestDlg::OnLButtonDown(unsigned nFlags, const QPoint& point)
{
    if (nFlags & ListForwardedFlag) {
        const int nRow = m_list->HitTest(point);
        if (nRow < 0)
            return;
        ActOnRow(nRow, ColumnAt(*m_list, nRow, point), RowTrigger::Click);
        return;
    }
    if (const std::optional<WindowTab> tab = TabAt(Controls(), *this, point))
        ChangeTab(*tab);
    else if (m_searchButton->isVisible() && m_searchButton->geometry().contains(point))
        OnOK();
}

bool CFolioquestDlg::OnListKeyDown(int nKey, int nItem)
{
    if (nItem < 0 || nItem >= m_list->GetItemCount())
        return false;
    const bool bEnter = nKey == Qt::Key_Return || nKey == Qt::Key_Enter;
    if (!bEnter && nKey != Qt::Key_Delete)
        return false;
    const bool bMessageRow = m_list->IsMessageRow(nItem);
    const RowAction action = ActOnRow(nItem, -1, bEnter ? RowTrigger::Enter : RowTrigger::Delete);
    // Enter on a book's row is the row's, whatever it does now; on a message it is the window's search.
    return action != RowAction::None || (bEnter && !bMessageRow);
}

void CFolioquestDlg::OnCellPicturePress(int nItem, int nSubItem)
{
    if (nItem >= 0 && nItem < m_list->GetItemCount())
        ActOnRow(nItem, nSubItem, RowTrigger::Press);
}

RowAction CFolioquestDlg::ActOnRow(int nRow, int nColumn, RowTrigger trigger)
{
    const RowAction action
        = RowActionFor(ViewMode(GetViewMode()), nColumn, trigger, m_list->IsMessageRow(nRow));
    switch (action) {
    case RowAction::None:
        break;
    case RowAction::OpenAndSave:
    case RowAction::Open:
        // Back returns to this view with this row current.
        m_backTo = { m_viewMode, nRow };
        OpenRow(m_list->GetItemText(nRow, 0), action == RowAction::OpenAndSave);
        break;
    case RowAction::BuyNow:
        // Only web pages are opened from an offer; any other kind of address is ignored.
        if (std::size_t(nRow) < m_offerLinks.size()) {
            const QString strLink = Text(m_offerLinks[std::size_t(nRow)]);
            if (WebAddressUrl(strLink).isValid() && !OpenWebAddress(strLink))
                OnAddressNotOpened(WebAddressUrl(strLink));
        }
        break;
    case RowAction::AskRemove:
        AskToDeleteBook(nRow);
        break;
    }
    return action;
}

void CFolioquestDlg::OpenRow(const std::string& strRowText, bool bSave)
{
    // A row that names no book is neither kept nor requested.
    const std::optional<std::string> isbn = ExtractIsbn(strRowText);
    if (!isbn)
        return;
    if (bSave && AddToSavedList(m_savedBooks, strRowText))
        SavedListChanged();
    m_selectedRowText = strRowText;
    OpenBookDetails(*isbn);
}

void CFolioquestDlg::AskToDeleteBook(int nRow)
{
    if (!AskYesNo(this, QStringLiteral("Are you sure you wish to delete this book?")) || m_bEnding)
        return;
    if (m_viewMode != ViewSavedList || nRow >= m_list->GetItemCount())
        return;
    const std::string strRemoved = m_list->GetItemText(nRow, 0);
    m_list->DeleteItem(nRow);
    RemoveFromSavedList(m_savedBooks, std::size_t(nRow));
    SavedListChanged();
    m_pBookCommands->BookRemoved(strRemoved, m_savedBooks);
    ShowRememberedPrices();
}

void CFolioquestDlg::SavedListChanged()
{
    m_pListWriter->Changed([this] { return m_savedBooks; });
}

void CFolioquestDlg::SetProgressPosition(int nPosition)
{
    // The bar limits the position to its range.
    m_progress->setValue(std::clamp(nPosition, m_progress->minimum(), m_progress->maximum()));
}

void CFolioquestDlg::ReadSearchResults(const SearchResults& results)
{
    if (!results.readable)
        return;
    if (results.messageRow)
        return ShowServiceMessage(*results.messageRow);
    if (const std::string strIsbn = std::exchange(m_strScannedIsbn, std::string()); !strIsbn.empty()) {
        if (const std::optional<std::string> row = RowOfIsbn(results, strIsbn)) {
            // The book searched for by its ISBN: opened (and so saved) at once; Back shows its results.
            m_backTo = { ViewSearchResults, -1 };
            OpenRow(*row, true);
            return;
        }
    }
    m_totalPages = results.totalPages.value_or(0);
    m_pageLabel->setText(DisplayText(PageCaption(m_currentPage, m_totalPages)));
    m_pageLabel->show();
    m_list->InsertItems(0, results.rows);
    // Back: the results come back at the row of the book that was open.
    MakeRowCurrent(*m_list, std::exchange(m_nResultsRowToRestore, -1));
    FocusView();
    m_pAnnouncer->Say(
        Text(SearchResultsSpoken(results.foundBooks, results.rows.size(), m_currentPage, m_totalPages)));
}

void CFolioquestDlg::ReadBookDetails(const BookDetails& details)
{
    m_offerLinks.clear();
    m_arrShownOffers.clear();
    if (!details.readable)
        return;
    if (details.messageRow)
        return ShowServiceMessage(*details.messageRow);
    m_mainPicture->SetCaption(m_selectedRowText);
    m_offerLinks = InsertOfferRows(*m_list, details.offers);
    m_arrShownOffers = details.offers;
    DimUncountedOffers(*m_list, m_arrShownOffers, m_settings.priceRules);
    // The offers come cheapest first: the listener starts on the first.
    FocusView();
    m_pAnnouncer->Say(Text(BookDetailsSpoken(m_selectedRowText, details)));
}

void CFolioquestDlg::ShowServiceMessage(const std::string& strMessage)
{
    if (!IsAccessCodeRefusal(strMessage)) {
        m_list->InsertMessageRow(0, strMessage);
        FocusView();
        m_pAnnouncer->Say(DisplayText(strMessage));
        return;
    }
    // Nothing was searched: the student is back at the search box with the words kept, to search again
    // once the code is put right.
    if (m_viewMode == ViewSearchResults)
        ShowHomeView();
    // A refusal is no result and no offer: the student hears where the code is set.
    if (m_bStopRequested || m_bEnding)
        return;
    if (AskToOpenPreferencesForTheAccessCode(this) && !m_bEnding)
        EditPreferences(true);
}

void CFolioquestDlg::ShowCover()
{
    // The worker has loaded the picture into the control already.
    ShowLoadedCover(Controls(), m_selectedRowText);
}

void CFolioquestDlg::paintEvent(QPaintEvent* pEvent)
{
    QPainter painter(this);
    m_pBackground->Paint(painter, pEvent->region(), size(), m_layoutScale);
}

void CFolioquestDlg::mousePressEvent(QMouseEvent* pEvent)
{
    if (pEvent->button() == Qt::LeftButton)
        OnLButtonDown(MouseKeyFlags(*pEvent) & ~ListForwardedFlag, pEvent->position().toPoint());
    QDialog::mousePressEvent(pEvent);
}

void CFolioquestDlg::mouseDoubleClickEvent(QMouseEvent* pEvent)
{
    pEvent->accept();
}

void CFolioquestDlg::keyPressEvent(QKeyEvent* pEvent)
{
    if (pEvent->key() == Qt::Key_Return || pEvent->key() == Qt::Key_Enter)
        OnCommand(IDOK);
    else if (pEvent->key() == Qt::Key_Escape)
        OnClose();
    else
        QDialog::keyPressEvent(pEvent);
}

void CFolioquestDlg::OnAddressNotOpened(const QUrl& url)
{
    if (m_bEnding || m_bStopRequested)
        return;
    // The box closes on the copy: without a word the student could not tell it from Close.
    if (ShowUnopenedAddress(this, url) && !m_bEnding)
        m_pAnnouncer->SayWhenActive(QStringLiteral("Address copied"));
}

std::optional<QString> CFolioquestDlg::CurrentRowAddress() const
{
    const int nRow = m_list->isVisible() ? m_list->GetCurrentRow() : -1;
    if (nRow < 0 || m_list->IsMessageRow(nRow))
        return std::nullopt;
    std::optional<std::string> link;
    if (m_viewMode == ViewBookDetails && std::size_t(nRow) < m_offerLinks.size())
        link = m_offerLinks[std::size_t(nRow)];
    // A saved book's address is the store page of its lowest price seen.
    else if (m_viewMode == ViewSavedList && std::size_t(nRow) < m_savedBooks.size())
        link = m_pPriceNotes->LowestPriceLink(m_savedBooks[std::size_t(nRow)]);
    const QUrl url = WebAddressUrl(Text(link.value_or(std::string())));
    if (!url.isValid())
        return std::nullopt;
    return url.toString();
}

void CFolioquestDlg::contextMenuEvent(QContextMenuEvent* pEvent)
{
    // A right click on a row makes it the row the menu's row commands work on; one beside the rows (the
    // tabs, the search box, below the last row) names no row, so they are left out.
    bool bOnRow = pEvent->reason() != QContextMenuEvent::Mouse;
    if (const int nRow = bOnRow ? -1 : RowUnder(*m_list, m_list->mapFrom(this, pEvent->pos())); nRow >= 0) {
        m_list->SetCurrentRow(nRow);
        bOnRow = true;
    }
    m_pMenu->ShowAt(pEvent->globalPos(), false, bOnRow ? CurrentRowCommands() : CWindowMenu::RowCommands {});
}

CWindowMenu::RowCommands CFolioquestDlg::CurrentRowCommands() const
{
    return { CurrentRowAddress(), m_pBookCommands->IsAvailable() };
}

CPriceMemory* CFolioquestDlg::GetPriceMemory() const
{
    return m_pPriceNotes->Memory();
}

std::optional<std::string> CFolioquestDlg::ExportList(const std::string& strPath)
{
    const ListExportResult result
        = ExportSavedList(strPath, m_savedBooks, m_pPriceNotes->Memory(), m_settings.priceRules);
    // Rows without their prices are no success either: the user hears why the prices are missing.
    return result.failure ? result.failure : result.pricesMissing;
}

void CFolioquestDlg::OnExportList(const QString& strPath)
{
    if (m_bEnding)
        return;
    if (const std::optional<std::string> failure = ExportList(QFile::encodeName(strPath).toStdString()))
        ShowError(this, Text(*failure));
    else // Said where it went, since the file dialog named it in passing.
        ShowInformation(this,
            QStringLiteral("Wrote %1.")
                .arg(Text(
                    BooksWrittenTo(m_savedBooks.size(), "My List", "\"" + strPath.toStdString() + "\""))));
}

void CFolioquestDlg::reject()
{
    OnClose();
}

void CFolioquestDlg::closeEvent(QCloseEvent* pEvent)
{
    OnClose();
    // Ended by the answer Yes; still open after No.
    if (isVisible())
        pEvent->ignore();
    else
        pEvent->accept();
}

void CFolioquestDlg::OnClose()
{
    if (m_bEnding)
        return;
    if (!AskYesNo(this, QStringLiteral("Are you sure you wish to exit?")) || m_bEnding)
        return;
    FinishExit();
}

void CFolioquestDlg::ReportUnsaved(const std::string& strFailure)
{
    if (m_bStopRequested)
        std::fprintf(stderr, "folioquest: the saved list was not written: %s\n", strFailure.c_str());
    else
        ShowError(this, Text(strFailure));
}

void CFolioquestDlg::EndSession()
{
    m_bStopRequested = true;
    // Questions and messages still open are answered No: nobody is there to answer them.
    RejectModalDialogs(*this);
    // An exit already under way (the list saved, or its failure on the screen) ends from where it is,
    // without saving a second time.
    if (m_bEnding)
        return;
    if (!m_bListLoaded) {
        // Still starting: the list was not read, so there is nothing to keep.
        m_bEnding = true;
        return;
    }
    FinishExit();
}

void CFolioquestDlg::StopWorkers()
{
    m_requests.CancelAndWait();
    // A booklist still being looked up adds nothing now: a start that asked for it does it itself once
    // this copy has ended.
    m_pImporter->CancelAndWait();
    m_pWatch->CancelAndWait();
}

void CFolioquestDlg::FinishExit()
{
    m_bEnding = true;
    m_pBookCommands->Close();
    StopWorkers();
    m_progress->hide();
    HideAllViews();
    CRequestFlow::RemoveTargetFiles();
    m_list->ClearPictures();
    if (const std::optional<std::string> failure = m_pListWriter->WriteNow(m_savedBooks);
        failure && !failure->empty())
        ReportUnsaved(*failure);
    QDialog::done(0);
}

bool CFolioquestDlg::AddBooklist(
    const std::string& strText, std::function<void(const std::string& strSummary, bool bComplete)> fnTold)
{
    if (m_bEnding || m_pImporter->IsRunning())
        return false;
    return m_pImporter->Start(
        ReadBooklist(strText), m_savedBooks, [this, fnTold](const BooklistImport& import) {
            if (AddAllToSavedList(m_savedBooks, import.rowsToAdd)) {
                SavedListChanged();
                if (m_viewMode == ViewSavedList)
                    ShowSavedList();
            }
            const std::string strSummary = BooklistSummary(import);
            if (fnTold)
                fnTold(strSummary, !import.bCancelled && !import.bFailed);
            else if (!m_bEnding)
                ShowInformation(this, Text(strSummary).trimmed());
        });
}

bool CFolioquestDlg::CheckPrices(std::function<void(const std::string& strLines, bool bComplete)> fnTold)
{
    if (m_bEnding)
        return false;
    const bool bStarted
        = m_pWatch->Check(m_savedBooks, !fnTold, [this, fnTold](const CPriceChecker::Outcome& outcome) {
              if (m_viewMode == ViewSavedList)
                  ShowRememberedPrices();
              const std::string strSummary = CPriceChecker::SummaryLine(outcome);
              if (fnTold) {
                  fnTold(CPriceWatch::ReportText(outcome), !outcome.bCancelled && outcome.nFailed == 0);
              } else if (!outcome.bCancelled && outcome.nFailed > 0 && !m_bEnding) {
                  // A check that left books out is not a success to pass over in silence.
                  ShowInformation(this, Text(strSummary + "."));
              } else if (!m_bEnding) {
                  // The progress dialog goes without a word: the end of the check is said in the window.
                  m_pAnnouncer->SayWhenActive(Text(strSummary + "."));
              }
          });
    // The progress dialog shows only for a longer check, and never takes the focus: said here, a check
    // started from the keyboard is heard at once.
    if (bStarted && !fnTold)
        m_pAnnouncer->Say(QStringLiteral("Checking prices\u2026"));
    return bStarted;
}

void CFolioquestDlg::OpenSavedBook(const std::string& strIsbn)
{
    if (m_bEnding)
        return;
    Activate();
    for (const std::string& strRow : m_savedBooks) {
        if (ExtractIsbn(strRow) == strIsbn) {
            OpenRow(strRow, false);
            return;
        }
    }
}

void CFolioquestDlg::WaitForSavedList()
{
    m_pListWriter->Wait();
}

void CFolioquestDlg::OnAddBooklist()
{
    if (m_pImporter->IsRunning())
        return;
    if (const std::optional<std::string> text = CBooklistDlg::Ask(this); text && !m_bEnding)
        AddBooklist(*text);
}

void CFolioquestDlg::Activate()
{
    if (!m_bEnding)
        BringForward(*this);
}

void CFolioquestDlg::EditPreferences(bool bAccessCode)
{
    const std::optional<CPreferencesDlg::Choice> choice
        = CPreferencesDlg::Ask(m_settings, m_pPriceNotes->SeenStores(), bAccessCode, this);
    if (!choice || m_bEnding)
        return;
    StoreChosenSettings(m_settings, choice->settings, choice->bNewAccessCode);
    // The service's address and code are used from the next request on.
    m_settings = choice->settings;
    m_pWatch->Checker().SetAlerts(m_settings.notify);
    m_pImporter->SetSettings(m_settings);
    ApplyPriceRules(m_settings.priceRules);
}

void CFolioquestDlg::ApplyPriceRules(const PriceRules& rules)
{
    m_settings.priceRules = rules;
    m_pWatch->Checker().SetServiceSettings(m_settings);
    m_pPriceNotes->SetRules(rules);
    if (m_viewMode == ViewSavedList)
        ShowRememberedPrices();
    else if (m_viewMode == ViewBookDetails)
        DimUncountedOffers(*m_list, m_arrShownOffers, rules);
}
