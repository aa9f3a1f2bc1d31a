// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/window/FolioquestDlg.h"

#include "app/editions/EditionsFlow.h"
#include "app/editions/ResultPrices.h"
#include "app/plan/PlanPart.h"
#include "app/savedlist/ListExportFlow.h"
#include "app/savedlist/SavedListFile.h"
#include "app/settings/PreferencesFlow.h"
#include "app/ui/Announcer.h"
#include "app/ui/DialogFont.h"
#include "app/ui/MessageBoxes.h"
#include "app/ui/ModalDialogs.h"
#include "app/window/KeyboardCues.h"
#include "app/window/KeywordBox.h"
#include "app/window/ListCommandStrip.h"
#include "app/window/ListFootLine.h"
#include "app/window/ListSetup.h"
#include "app/window/LoadingBar.h"
#include "app/window/MainControls.h"
#include "app/window/MenuButton.h"
#include "app/window/OfferRows.h"
#include "app/window/Pictures.h"
#include "app/window/SplashScreen.h"
#include "app/window/SpokenText.h"
#include "app/window/WindowBackground.h"
#include "app/window/WindowCommands.h"
#include "app/window/WindowFit.h"
#include "controls/BitmapCtrl.h"
#include "controls/Label.h"
#include "controls/LinkOpener.h"
#include "controls/PictureControl.h"
#include "listview/ListCtrlEx.h"
#include "resources/Resources.h"
#include "service/BookRow.h"
#include "service/RequestAddress.h"
#include "service/ResultsWords.h"
#include "service/SavedList.h"
#include "service/ServiceCheck.h"
#include "widgetbase/FocusCues.h"
#include "widgetbase/NarrowText.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <algorithm>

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
            | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint)
    , m_settings(std::move(settings))
    , m_splashTime(splashTime)
    , m_nDpi(LayoutDpi(logicalDpiY(), devicePixelRatioF()))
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
    m_pBackground = std::make_unique<CWindowBackground>(
        size(), LayoutScaleForClientHeight(height()), devicePixelRatioF());
    CreateControls();
    ConnectRequests();
    m_pPrices = std::make_unique<CSavedPrices>(m_settings, *this, m_nDpi, *m_pAnnouncer, [this]() {
        const int nRow = m_list->GetCurrentRow();
        return m_viewMode == ViewSavedList && nRow >= 0 && std::size_t(nRow) < m_savedBooks.size()
            ? std::optional(m_savedBooks[std::size_t(nRow)])
            : std::nullopt;
    });
    connect(m_pPrices.get(), &CSavedPrices::checked, this, [this] {
        if (m_viewMode == ViewSavedList)
            ShowRememberedPrices();
    });
    connect(m_pPrices.get(), &CSavedPrices::pricesChanged, this, [this] { ShowRememberedPrices(); });
    connect(m_pPrices.get(), &CSavedPrices::bookAsked, this, &CFolioquestDlg::OpenSavedBook);
    const auto settingsNow = [this]() -> const ServiceSettings& { return m_settings; };
    m_pEditions = new CEditionsFlow(*m_list, settingsNow, this);
    m_pEditions->KeepUnderOffers(*m_pFootLine);
    connect(m_pEditions, &CEditionsFlow::editionAsked, this,
        [this](const std::string& strRow) { OpenRow(strRow, false); });
    m_pPrices->SetEditionLookup(
        [this](const std::string& strIsbn) { return m_pEditions->CheapestEditionOf(strIsbn); });
    m_pResultPrices = new CResultPrices(
        *m_list, settingsNow, [this] { return m_viewMode == ViewSearchResults; }, this);
    m_pPlan = new CPlanPart(
        *this, m_nDpi, *m_pTotalLine, *m_pPrices, *m_pAnnouncer, [this] { return m_savedBooks; },
        [this] { return m_settings; });
    connect(m_pMenu, &CWindowMenu::planAsked, m_pPlan, &CPlanPart::ShowPlan);
    connect(m_pMenu, &CWindowMenu::leaveOutAsked, m_pPlan, &CPlanPart::ToggleLeftOut);
    connect(m_pPlan, &CPlanPart::leftOutChanged, this, [this] { ShowRememberedPrices(); });
    m_pBooklist = new CBooklistFlow(m_settings, *this, [this] { return m_savedBooks; });
    connect(m_pMenu, &CWindowMenu::booklistAsked, m_pBooklist, &CBooklistFlow::Ask);
    connect(m_pBooklist, &CBooklistFlow::booksFound, this, [this](const std::vector<std::string>& arrRows) {
        if (!AddAllToSavedList(m_savedBooks, arrRows))
            return;
        m_pListFile->Changed();
        if (m_viewMode == ViewSavedList)
            ShowSavedList();
    });
    m_pPreferences = new CPreferencesFlow(*this, m_ending, [this] { return m_pPrices->SeenStores(); });
    connect(m_pPreferences, &CPreferencesFlow::chosen, this, [this](const ServiceSettings& settings) {
        m_settings = settings;
        m_pBooklist->SetSettings(m_settings);
        ApplyPriceRules(m_settings.priceRules);
    });
    m_pListFile
        = std::make_unique<CSavedListFile>(kSavedListFile, *this, m_ending, [this] { return m_savedBooks; });
}

CFolioquestDlg::~CFolioquestDlg()
{
    // The workers hand their results to this window and record prices: they end before anything goes.
    StopWorkers();
}

void CFolioquestDlg::ConnectRequests()
{
    m_pLoadingBar = new CLoadingBar(*m_progress, m_requests, [this] { FocusView(); });
    connect(&m_requests, &CRequestFlow::searchRead, this, &CFolioquestDlg::ReadSearchResults);
    connect(&m_requests, &CRequestFlow::detailsRead, this, &CFolioquestDlg::ReadBookDetails);
    // The worker has loaded the picture into the control already.
    connect(&m_requests, &CRequestFlow::coverShown, this,
        [this] { ShowLoadedCover(Controls(), m_selectedRowText); });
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
    m_pFit = new CWindowFit(*this, [this] {
        return CWindowFit::Shown { Controls(), m_viewMode, m_layoutScale };
    });
    for (const auto& [pButton, nId] : { std::pair { m_pNextButton, IDC_NEXT },
             std::pair { m_pPreviousButton, IDC_PREVIOUS }, std::pair { m_pBackButton, IDC_BACK } })
        connect(pButton, &QPushButton::clicked, this, [this, nId = nId] { OnCommand(nId); });
    for (const auto& [pTab, tab] : TabsOf(Controls()))
        connect(pTab, &CPictureControl::pressed, this, [this, tab = tab] { ChangeTab(tab); });
    connect(m_searchButton, &CPictureControl::pressed, this, [this] { OnOK(); });
    m_infoView->SetSupportMail(Text(m_settings.supportMail));
    connect(m_infoView, &CBitmapCtrl::mailLinkNotOpened, this, &CFolioquestDlg::OnAddressNotOpened);
    m_pAnnouncer = new CAnnouncer(this);
    m_pFootLine = new CListFootLine(this);

    m_pMenu = new CWindowMenu(*this, m_nDpi, *m_list, [this]() -> CWindowMenu::RowCommands {
        return { CurrentRowAddress(), GetBookCommands().IsAvailable(), m_pPlan->CurrentLeftOut() };
    });
    m_pMenuButton = new CMenuButton(*this, MenuButtonRect(size(), m_units), *m_pMenu);
    QWidget::setTabOrder(m_infoTab, m_pMenuButton);
    m_pListCommands = new CListCommandStrip(*this, *m_pMenu, *m_list, *m_pTotalLine);
    m_pKeys = new CKeyboardCues(*this);
    ConnectWindowCommands(*this, *m_pMenu, *m_pKeys, *m_pAnnouncer);
}

void CFolioquestDlg::FocusView()
{
    // The keyword box shows a caret when it has the focus: only for a keyboard user or a screen reader's,
    // so a click on the tab leaves the view looking as a mouse user knows it. The listener continues at
    // the list's current row.
    if (isVisible() && !m_ending.IsEnding())
        FocusViewControl(
            Controls(), m_viewMode, property(kFocusCuesProperty).toBool() || QAccessible::isActive());
}

void CFolioquestDlg::FocusWhileLoading()
{
    if (!isVisible() || m_ending.IsEnding() || !isActiveWindow())
        return;
    m_pLoadingBar->TakeFocus();
}

int CFolioquestDlg::DoModal()
{
    if (!m_bInitialized)
        OnInitDialog();
    if (m_ending.IsEnding())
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
    if (m_ending.IsEnding())
        return true;

    m_savedBooks = m_pListFile->Load();
    m_ending.ListLoaded();

    m_layoutScale = LayoutScaleForClientHeight(height());
    m_activeTab = WindowTab::Search;
    ShowActiveTab(Controls(), m_activeTab);
    m_homePictureRect = m_mainPicture->geometry();

    m_editFont = KeywordsFont(m_layoutScale);
    m_list->SetTextFont(ListTextFont(m_layoutScale));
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
    // The controls part only reads the pointers here.
    return ControlWithId(const_cast<CFolioquestDlg*>(this)->Controls(), nId);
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
    m_pFootLine->hide();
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
    ShowMainPicture(
        Controls(), entry, view == ViewHome ? m_homePictureRect : DetailsPanelRect(m_layoutScale));
    m_pFit->Apply();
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
    m_requests.StartDetails(DetailsAddress(m_settings, strIsbn), m_pPrices->RecorderFor(strIsbn),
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
    CSavedPrices::RowPrices prices = m_pPrices->PricesOf(m_savedBooks);
    prices.strTotal = m_pPlan->Show(prices.arrNotes, prices.strTotal);
    ShowRowPrices(Controls(), prices.arrNotes, Text(prices.strTotal), height());
    // Prices that could not be remembered or read are said once, where the prices are shown.
    if (prices.failure && !m_ending.IsUnattended())
        ShowWarning(this, QStringLiteral("Some prices could not be remembered: ") + Text(*prices.failure));
    return prices.strTotal;
}

void CFolioquestDlg::ShowInformationPage()
{
    EnterView(ViewInformation);
    ShowInformationView(Controls(), *this, m_layoutScale, m_pFit->LayoutSize());
    m_pFit->Apply();
    update();
    FocusView();
}

void CFolioquestDlg::ShowTab(WindowTab tab)
{
    if (tab == m_activeTab || !m_bInitialized)
        return;
    m_activeTab = tab;
    ShowActiveTab(Controls(), tab);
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
    const std::optional<std::string> scannedIsbn = ReadKeywordBox(*m_pKeywordsEdit, *this);
    if (!scannedIsbn)
        return;
    m_currentPage = 1;
    StartSearch();
    m_strScannedIsbn = *scannedIsbn;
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
    if (const std::optional<std::string> from = m_pEditions->BackFrom(m_selectedRowText))
        return OpenRow(*from, false);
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
        m_pListFile->Changed();
    m_selectedRowText = strRowText;
    OpenBookDetails(*isbn);
}

void CFolioquestDlg::AskToDeleteBook(int nRow)
{
    if (!ConfirmBookDeletion(this, Text(m_list->GetItemText(nRow, 0))) || m_ending.IsEnding())
        return;
    if (m_viewMode != ViewSavedList || nRow >= m_list->GetItemCount())
        return;
    const std::string strRemoved = m_list->GetItemText(nRow, 0);
    m_list->DeleteItem(nRow);
    RemoveFromSavedList(m_savedBooks, std::size_t(nRow));
    m_pListFile->Changed();
    m_pPrices->BookRemoved(strRemoved, m_savedBooks);
    ShowRememberedPrices();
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
    EnablePageButtons(Controls(), m_currentPage, m_totalPages);
    m_list->InsertItems(0, results.rows);
    m_pFootLine->ShowBefore(*m_pPreviousButton, m_list->x(),
        Text(ResultsCaption(results.foundBooks, results.rows.size(), m_totalPages, m_keywords)));
    m_pResultPrices->Ask(results.rows);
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
    m_pFootLine->ShowUnder(
        *m_list, Text(DimUncountedOffers(*m_list, m_arrShownOffers, m_settings.priceRules)), height());
    // The offers come cheapest first: the listener starts on the first.
    FocusView();
    m_pAnnouncer->Say(Text(BookDetailsSpoken(m_selectedRowText, details)));
    m_pEditions->BookShown(m_selectedRowText);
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
    if (m_pPreferences->AskToMendAccessCode())
        EditPreferences(true);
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
    if (!m_ending.CanAsk())
        return;
    // The box closes on the copy: without a word the student could not tell it from Close.
    if (ShowUnopenedAddress(this, url) && !m_ending.IsEnding())
        m_pAnnouncer->SayWhenActive(QStringLiteral("Address copied"));
}

std::optional<QString> CFolioquestDlg::CurrentRowAddress() const
{
    const int nRow = m_list->isVisible() ? m_list->GetCurrentRow() : -1;
    if (nRow < 0 || m_list->IsMessageRow(nRow))
        return std::nullopt;
    const std::optional<std::string> link = RowLink(m_viewMode, std::size_t(nRow), m_offerLinks, m_savedBooks,
        [this](const std::string& strRow) { return m_pPrices->LowestPriceLink(strRow); });
    const QUrl url = WebAddressUrl(Text(link.value_or(std::string())));
    if (!url.isValid())
        return std::nullopt;
    return url.toString();
}

void CFolioquestDlg::contextMenuEvent(QContextMenuEvent* pEvent)
{
    m_pMenu->ShowFor(*pEvent);
}

std::optional<std::string> CFolioquestDlg::ExportList(const std::string& strPath)
{
    return ExportListTo(strPath, m_savedBooks, m_pPrices->Memory(), m_settings.priceRules);
}

void CFolioquestDlg::OnExportList(const QString& strPath)
{
    if (!m_ending.IsEnding())
        ExportListAndTell(*this, strPath, m_savedBooks, m_pPrices->Memory(), m_settings.priceRules);
}

void CFolioquestDlg::reject()
{
    OnClose();
}

void CFolioquestDlg::closeEvent(QCloseEvent* pEvent)
{
    OnClose();
    // Ended by the answer Yes; still open after No.
    pEvent->setAccepted(!isVisible());
}

void CFolioquestDlg::OnClose()
{
    // The answer may come after the program was told to end meanwhile.
    if (!m_ending.IsEnding() && AskYesNo(this, QStringLiteral("Are you sure you wish to exit?"), true)
        && !m_ending.IsEnding())
        FinishExit();
}

void CFolioquestDlg::EndSession()
{
    const CProgramEnding::Step step = m_ending.StopRequested();
    // Questions and messages still open are answered No: nobody is there to answer them.
    RejectModalDialogs(*this);
    if (step == CProgramEnding::Step::FinishExit)
        FinishExit();
}

void CFolioquestDlg::StopWorkers()
{
    m_requests.CancelAndWait();
    m_pEditions->CancelAndWait();
    m_pResultPrices->CancelAndWait();
    m_pBooklist->Close();
    m_pPlan->CancelAndWait();
    m_pPrices->CancelAndWait();
}

void CFolioquestDlg::FinishExit()
{
    m_ending.Begin();
    m_pPrices->Close();
    StopWorkers();
    m_progress->hide();
    HideAllViews();
    CRequestFlow::RemoveTargetFiles();
    m_list->ClearPictures();
    m_pListFile->WriteAtExit();
    QDialog::done(0);
}

bool CFolioquestDlg::AddBooklist(
    const std::string& strText, std::function<void(const std::string& strSummary, bool bComplete)> fnTold)
{
    return !m_ending.IsEnding() && m_pBooklist->Add(strText, std::move(fnTold));
}

bool CFolioquestDlg::CheckPrices(std::function<void(const std::string& strLines, bool bComplete)> fnTold)
{
    return !m_ending.IsEnding() && m_pPrices->Check(m_savedBooks, std::move(fnTold));
}

void CFolioquestDlg::OpenSavedBook(const std::string& strIsbn)
{
    if (m_ending.IsEnding())
        return;
    Activate();
    const auto row = std::ranges::find_if(
        m_savedBooks, [&strIsbn](const std::string& strRow) { return ExtractIsbn(strRow) == strIsbn; });
    if (row != m_savedBooks.end())
        OpenRow(*row, false);
}

void CFolioquestDlg::WaitForSavedList()
{
    m_pListFile->Wait();
}

void CFolioquestDlg::Activate()
{
    if (!m_ending.IsEnding())
        BringForward(*this);
}

void CFolioquestDlg::EditPreferences(bool bAccessCode)
{
    m_pPreferences->Edit(m_settings, bAccessCode);
}

void CFolioquestDlg::ApplyPriceRules(const PriceRules& rules)
{
    m_settings.priceRules = rules;
    m_pPrices->SetSettings(m_settings);
    m_pResultPrices->Recount();
    m_pEditions->Recount();
    if (m_viewMode == ViewSavedList)
        ShowRememberedPrices();
    else if (m_viewMode == ViewBookDetails)
        m_pFootLine->ShowUnder(*m_list, Text(DimUncountedOffers(*m_list, m_arrShownOffers, rules)), height());
}
