#include "FolioquestDlg.h"

#include "AboutDlg.h"
#include "DialogFont.h"
#include "InformationPicture.h"
#include "SplashScreen.h"
#include "controls/BitmapCtrl.h"
#include "controls/Label.h"
#include "controls/LinkArea.h"
#include "controls/LinkOpener.h"
#include "controls/PictureControl.h"
#include "listview/ListCtrlEx.h"
#include "resources/Resources.h"
#include "service/BookRow.h"
#include "service/ListExport.h"
#include "service/LocalDate.h"
#include "service/PriceLine.h"
#include "service/PriceMemory.h"
#include "service/RequestAddress.h"
#include "service/SavedList.h"
#include "widgetbase/FocusCues.h"
#include "widgetbase/LogFont.h"
#include "widgetbase/NarrowText.h"
#include "widgetbase/Picture.h"

#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStandardPaths>
#include <algorithm>
#include <cstdio>

using namespace folioquest;

namespace {

// Pictures of the main window, by resource id.
constexpr unsigned kHomeInstructions = 129;
constexpr unsigned kWoodBackground = 130;
constexpr unsigned kBand = 134;
constexpr unsigned kSearchTabActive = 135;
constexpr unsigned kSavedTabInactive = 136;
constexpr unsigned kSavedTabActive = 137;
constexpr unsigned kInfoTabActive = 138;
constexpr unsigned kInfoTabInactive = 139;
constexpr unsigned kSearchTabInactive = 140;
constexpr unsigned kDetailsPanel = 141;
constexpr unsigned kSearchButton = 144;

constexpr std::string_view kNoResultsText = "No results were found.";

// Pictures of text, whose words assistive technologies read.
constexpr int kHomeInstructionsText = 129;
constexpr int kInformationPageText = 149;

// What the list's pictures do, as assistive technologies name them.
QString ListPictureName(unsigned nId)
{
    switch (nId) {
    case 131:
        return QStringLiteral("Buy now");
    case 132:
        return QStringLiteral("Compare prices");
    case 133:
        return QStringLiteral("Remove");
    default:
        return QString();
    }
}

// Keys that show the focus frames: those that move the focus or switch what is shown.
bool IsNavigationKey(const QKeyEvent& event)
{
    switch (event.key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Menu:
    case Qt::Key_F10:
    case Qt::Key_1:
    case Qt::Key_2:
    case Qt::Key_3:
        return true;
    default:
        return false;
    }
}

const QString kTitle = QStringLiteral("Folioquest");

QString Text(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// A Yes/No question with Yes as the default answer, as the user answers it.
bool AskYesNo(QWidget* pParent, const QString& strQuestion)
{
    QMessageBox box(QMessageBox::Question, kTitle, strQuestion, QMessageBox::Yes | QMessageBox::No, pParent);
    box.setDefaultButton(QMessageBox::Yes);
    return box.exec() == QMessageBox::Yes;
}

void ShowError(QWidget* pParent, const QString& strText)
{
    QMessageBox box(QMessageBox::Critical, kTitle, strText, QMessageBox::Ok, pParent);
    box.exec();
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
{
    setWindowTitle(kTitle);
    setFont(m_dialogFont);
    // The background is painted whole by paintEvent: nothing needs filling first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(MainClientSize(m_units));
    // The background takes longer to draw than the whole rest of the set-up: it is drawn meanwhile on
    // another core, ready for the first paint.
    m_futureBackground = std::async(
        std::launch::async, &CFolioquestDlg::RenderBackground, size(), LayoutScaleForClientHeight(height()));
    CreateControls();
    if (m_settings.rememberPrices)
        m_pPriceMemory = std::make_unique<CPriceMemory>(kPriceMemoryFile);

    m_workerThread.m_onProgress = [this](int nPosition) { OnDownloadProgress(nPosition); };
    m_workerThread.m_onFinished
        = [this](const CDownloadRunner::Finished& download) { FinishDownload(download); };
}

CFolioquestDlg::~CFolioquestDlg()
{
    // Workers hand their results to this window: they end before any control goes.
    m_workerThread.CancelAndWait();
}

void CFolioquestDlg::CreateControls()
{
    const auto place = [this](int nId) { return MainControlRect(nId, m_units); };
    // Static pictures let clicks through to the window, which tests their rectangles itself.
    const auto picture = [this, &place](int nId) {
        auto* pControl = new CPictureControl(this);
        pControl->Create(nId, place(nId), this);
        pControl->setAttribute(Qt::WA_TransparentForMouseEvents);
        return pControl;
    };
    const auto button = [this, &place](int nId, const QString& strText) {
        auto* pButton = new QPushButton(strText, this);
        pButton->setGeometry(place(nId));
        connect(pButton, &QPushButton::clicked, this, [this, nId] { OnCommand(nId); });
        return pButton;
    };

    m_pKeywordsEdit = new QLineEdit(this);
    m_pKeywordsEdit->setGeometry(place(IDC_KEYWORDS));
    m_progress = new QProgressBar(this);
    m_progress->setGeometry(place(IDC_PROGRESS));
    m_progress->setTextVisible(false);
    m_progress->hide();
    m_pNextButton = button(IDC_NEXT, QStringLiteral("Next >>"));
    m_pPreviousButton = button(IDC_PREVIOUS, QStringLiteral("<<Previous"));
    m_pBackButton = button(IDC_BACK, QStringLiteral(" Back"));
    m_mainPicture = picture(IDC_MAIN_PICTURE);
    m_searchTab = picture(IDC_SEARCH_TAB);
    m_savedTab = picture(IDC_SAVED_TAB);
    m_infoTab = picture(IDC_INFO_TAB);
    m_pageLabel = new CLabel(this, CLabel::SS_CENTER, IDC_PAGE_LABEL);
    m_pageLabel->setGeometry(place(IDC_PAGE_LABEL));
    m_pageLabel->hide();
    m_searchButton = picture(IDC_SEARCH_BUTTON);

    m_list = new CListCtrlEx(this);
    m_infoView = new CBitmapCtrl(this);
    m_infoView->SetSupportMail(Text(m_settings.supportMail));

    QWidget::setTabOrder(m_pKeywordsEdit, m_pNextButton);
    QWidget::setTabOrder(m_pNextButton, m_pPreviousButton);
    QWidget::setTabOrder(m_pPreviousButton, m_pBackButton);
    QWidget::setTabOrder(m_pBackButton, m_list);

    // The pictures that act as controls join the keyboard's order (once they take the focus) after the
    // template's controls: the search picture (in the home view the next stop after the keyword box), the
    // information page and its link, the tabs last.
    DescribeControls();
    QWidget::setTabOrder(m_list, m_searchButton);
    QWidget::setTabOrder(m_searchButton, m_infoView);
    QWidget::setTabOrder(m_infoView, &m_infoView->GetLinkArea());
    QWidget::setTabOrder(&m_infoView->GetLinkArea(), m_searchTab);
    QWidget::setTabOrder(m_searchTab, m_savedTab);
    QWidget::setTabOrder(m_savedTab, m_infoTab);
    connect(m_searchTab, &CPictureControl::pressed, this, [this] { ChangeTab(Tab::Search); });
    connect(m_savedTab, &CPictureControl::pressed, this, [this] { ChangeTab(Tab::Saved); });
    connect(m_infoTab, &CPictureControl::pressed, this, [this] { ChangeTab(Tab::Information); });
    connect(m_searchButton, &CPictureControl::pressed, this, [this] { OnOK(); });
    CreateShortcuts();
}

void CFolioquestDlg::DescribeControls()
{
    m_searchTab->SetAccessibleControl(QAccessible::PageTab, QStringLiteral("Search Book"));
    m_savedTab->SetAccessibleControl(QAccessible::PageTab, QStringLiteral("My List"));
    m_infoTab->SetAccessibleControl(QAccessible::PageTab, QStringLiteral("Get Help"));
    m_searchButton->SetAccessibleControl(QAccessible::Button, QStringLiteral("Search"));
    m_searchButton->setAccessibleDescription(QStringLiteral("Start Searching For Book!"));
    m_pKeywordsEdit->setAccessibleName(QStringLiteral("Title, author or ISBN"));
    m_progress->setAccessibleName(QStringLiteral("Loading"));
    m_pNextButton->setAccessibleName(QStringLiteral("Next page"));
    m_pPreviousButton->setAccessibleName(QStringLiteral("Previous page"));
    m_pBackButton->setAccessibleName(QStringLiteral("Back"));
    m_infoView->setAccessibleName(QStringLiteral("Help page"));
    m_infoView->setAccessibleDescription(PictureText(kInformationPageText));
    m_infoView->GetLinkArea().setAccessibleDescription(QStringLiteral("Write to support"));
    m_list->setAccessibleName(QStringLiteral("Books"));
}

void CFolioquestDlg::CreateShortcuts()
{
    const auto shortcut = [this](const QKeySequence& keys, auto fnAction) {
        auto* pShortcut = new QShortcut(keys, this);
        pShortcut->setContext(Qt::WindowShortcut);
        connect(pShortcut, &QShortcut::activated, this, fnAction);
    };
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_1), [this] { ChangeTab(Tab::Search); });
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_2), [this] { ChangeTab(Tab::Saved); });
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_3), [this] { ChangeTab(Tab::Information); });
    // Back, as in a browser, wherever Back is shown.
    shortcut(QKeySequence(Qt::ALT | Qt::Key_Left), [this] {
        if (m_pBackButton->isVisible())
            OnCommand(IDC_BACK);
    });
    // The window's menu (About) from the keyboard, over the control with the focus.
    const auto menuHere = [this] {
        const QWidget* pFocus = focusWidget();
        const QWidget& anchor = pFocus != nullptr && pFocus->isVisible() ? *pFocus : *this;
        // The middle of what shows of it: the list and the information page reach past the window.
        const QRect rcShown = QRect(anchor.mapTo(this, QPoint(0, 0)), anchor.size()).intersected(rect());
        ShowWindowMenu(mapToGlobal(rcShown.isEmpty() ? rect().center() : rcShown.center()), true);
    };
    shortcut(QKeySequence(Qt::SHIFT | Qt::Key_F10), menuHere);
    shortcut(QKeySequence(Qt::Key_Menu), menuHere);
    // The keyboard's cues (focus frames) come with navigation keys and go with the mouse.
    qApp->installEventFilter(this);
}

bool CFolioquestDlg::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    const QEvent::Type type = pEvent->type();
    if (type == QEvent::MouseButtonPress) {
        if (pWatched->isWidgetType() && static_cast<QWidget*>(pWatched)->window() == this)
            SetFocusCues(*this, false);
    } else if (type == QEvent::KeyPress || type == QEvent::ShortcutOverride) {
        // A key that a shortcut takes arrives only as its override request.
        if (QApplication::activeWindow() == this && IsNavigationKey(*static_cast<QKeyEvent*>(pEvent)))
            SetFocusCues(*this, true);
    }
    return QDialog::eventFilter(pWatched, pEvent);
}

void CFolioquestDlg::FocusView()
{
    if (!isVisible() || m_bEnding)
        return;
    switch (m_viewMode) {
    case ViewHome:
        // The box shows a caret when it has the focus: only for a keyboard user or a screen reader's, so
        // a click on the tab leaves the view looking as it always did.
        if (property(kFocusCuesProperty).toBool() || QAccessible::isActive())
            m_pKeywordsEdit->setFocus(Qt::OtherFocusReason);
        break;
    case ViewSearchResults:
    case ViewBookDetails:
    case ViewCoverDownload:
    case ViewSavedList:
        m_list->setFocus(Qt::OtherFocusReason);
        break;
    case ViewInformation:
        m_infoView->setFocus(Qt::OtherFocusReason);
        break;
    default:
        break;
    }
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
    if (m_splashTime.count() > 0) {
        CSplashScreen splash(this, m_nDpi, m_splashTime);
        splash.move(geometry().center() - QPoint(splash.width() / 2, splash.height() / 2));
        splash.exec();
    }
    if (m_bEnding)
        return true;

    m_savedBooks = LoadSavedListKeepingDamage(kSavedListFile).books;
    m_bListLoaded = true;

    m_layoutScale = LayoutScaleForClientHeight(height());
    SetTabPictures(kSearchTabActive, kSavedTabInactive, kInfoTabInactive);
    m_homePictureRect = m_mainPicture->geometry();

    // A LOGFONT cell height of 24 pixels, 30 in the large layout.
    m_editFont
        = FontFromLogFont(IsLargeLayout(m_layoutScale) ? 30 : 24, FwNormal, QStringLiteral("MS San Serif"));
    m_pKeywordsEdit->setFont(m_editFont);

    m_pageLabel->SetLabelPointSize(14);
    m_pageLabel->SetLabelFaceName(QStringLiteral("MS San Serif"), 0);
    m_pageLabel->SetLabelTransparent(true);

    m_progress->setRange(0, 100);
    m_targetFile = kFirstTargetFile;

    m_coverPicture = new CPictureControl(m_mainPicture);
    m_coverPicture->Create(IDC_COVER, InitialCoverRect(), m_mainPicture);
    m_coverPicture->setAttribute(Qt::WA_TransparentForMouseEvents);
    // A new control holds no cover that would need letting go of.
    m_bCoverParked = true;

    m_searchButton->LoadFromResource(kSearchButton, "PNG");
    m_searchButton->setGeometry(QRect(m_searchButton->pos(), m_searchButton->GetImageSize()));

    m_pKeywordsEdit->setText(Text(m_keywords));
    ShowHomeView();
    m_pKeywordsEdit->setFocus();
    return true;
}

QWidget* CFolioquestDlg::GetDlgItem(int nId) const
{
    switch (nId) {
    case IDC_KEYWORDS:
        return m_pKeywordsEdit;
    case IDC_LIST:
        return m_list;
    case IDC_MAIN_PICTURE:
        return m_mainPicture;
    case IDC_PROGRESS:
        return m_progress;
    case IDC_NEXT:
        return m_pNextButton;
    case IDC_PREVIOUS:
        return m_pPreviousButton;
    case IDC_BACK:
        return m_pBackButton;
    case IDC_SEARCH_TAB:
        return m_searchTab;
    case IDC_SAVED_TAB:
        return m_savedTab;
    case IDC_INFO_TAB:
        return m_infoTab;
    case IDC_COVER:
        return m_coverPicture;
    case IDC_PAGE_LABEL:
        return m_pageLabel;
    case IDC_SEARCH_BUTTON:
        return m_searchButton;
    default:
        return nullptr;
    }
}

void CFolioquestDlg::HideAllViews()
{
    m_list->HideAndClear();
    m_pKeywordsEdit->hide();
    m_pPreviousButton->hide();
    m_pNextButton->hide();
    m_pBackButton->hide();
    m_progress->hide();
    m_mainPicture->hide();
    m_mainPicture->SetCaption("");
    if (m_coverPicture) {
        // No cover of a view being left is loaded from now on; then the hidden cover control lets go of
        // the last book's cover by holding the background instead.
        m_workerThread.WithdrawArrival();
        if (!m_bCoverParked)
            m_coverPicture->LoadFromResource(kWoodBackground, "PNG");
        m_bCoverParked = true;
        m_coverPicture->hide();
    }
    m_pageLabel->hide();
    m_infoView->HideAndClear();
    m_searchButton->hide();
}

void CFolioquestDlg::ShowHomeView()
{
    m_viewMode = ViewHome;
    HideAllViews();
    m_mainPicture->setGeometry(m_homePictureRect);
    m_mainPicture->show();
    m_pKeywordsEdit->show();
    m_searchButton->show();
    m_mainPicture->LoadFromResource(kHomeInstructions, "PNG");
    m_mainPicture->setAccessibleName(QStringLiteral("Instructions"));
    m_mainPicture->setAccessibleDescription(PictureText(kHomeInstructionsText));
    FocusView();
}

// Both send their request before they rebuild the view, which then happens while the request travels:
// nothing a download brings is applied before the interface thread is back in its event loop.
void CFolioquestDlg::StartSearch()
{
    m_keywords = m_pKeywordsEdit->text().toStdString();
    m_requestUrl = SearchAddress(m_settings, m_keywords, m_currentPage);
    m_targetFile = kSearchFile;
    m_viewMode = ViewSearchResults;
    StartDownload();
    HideAllViews();
    m_progress->show();
    m_pPreviousButton->show();
    m_pNextButton->show();
    CreateList(ListView::SearchResults);
    FocusView();
}

void CFolioquestDlg::OpenBookDetails(const std::string& strIsbn)
{
    // The views are hidden first here: hiding them withdraws any cover still to come, and the details'
    // own cover follows from this request.
    HideAllViews();
    m_requestUrl = DetailsAddress(m_settings, strIsbn);
    m_strDetailsIsbn = strIsbn;
    m_targetFile = kDetailsFile;
    m_viewMode = ViewBookDetails;
    StartDownload();
    m_progress->show();
    m_pBackButton->show();
    m_mainPicture->setGeometry(DetailsPanelRect(m_layoutScale));
    m_mainPicture->LoadFromResource(kDetailsPanel, "PNG");
    m_mainPicture->setAccessibleName(QStringLiteral("Book details"));
    m_mainPicture->setAccessibleDescription(QString());
    m_mainPicture->show();
    CreateList(ListView::BookDetails);
    FocusView();
}

void CFolioquestDlg::ShowSavedList()
{
    HideAllViews();
    m_viewMode = ViewSavedList;
    CreateList(ListView::SavedList);
    m_list->InsertItems(0, m_savedBooks);
    ShowRememberedPrices();
    FocusView();
}

void CFolioquestDlg::ShowRememberedPrices()
{
    if (!m_pPriceMemory)
        return;
    std::vector<std::string> arrIsbns;
    arrIsbns.reserve(m_savedBooks.size());
    for (const std::string& strBook : m_savedBooks)
        arrIsbns.push_back(ExtractIsbn(strBook).value_or(std::string()));
    const std::vector<std::optional<PriceHistory>> arrHistories = m_pPriceMemory->Histories(arrIsbns);
    for (std::size_t nRow = 0; nRow < arrHistories.size(); ++nRow)
        if (const std::optional<PriceHistory>& history = arrHistories[nRow])
            m_list->SetItemNote(int(nRow), PriceLine(*history, LocalDate(history->latest.seen)));
}

void CFolioquestDlg::ShowInformationPage()
{
    HideAllViews();
    m_viewMode = ViewInformation;
    m_infoView->HideAndClear();
    m_infoView->Create(
        CBitmapCtrl::WS_CHILD | CBitmapCtrl::WS_VISIBLE, InformationViewRect(size(), m_layoutScale), this);
    m_infoView->m_rcLink = InformationLinkRect(m_layoutScale);
    m_infoView->SetBitmap(InformationBitmap(m_layoutScale));
    update();
    FocusView();
}

void CFolioquestDlg::CreateList(ListView view)
{
    const ListConfiguration config = ListConfigurationFor(view, m_layoutScale);
    m_list->m_nRowLines = config.nRowLines;
    m_list->m_bHighlightSelection = config.bHighlightSelection;
    // The pictures stay decoded from one list to the next while the view's set is the same.
    if (config.arrPictures != m_arrListPictures
        || m_list->GetPictureCount() != int(config.arrPictures.size())) {
        m_list->SetPictures(config.arrPictures.data(), int(config.arrPictures.size()));
        m_arrListPictures = config.arrPictures;
    }
    std::vector<QString> arrPictureNames;
    for (const unsigned nId : config.arrPictures)
        arrPictureNames.push_back(ListPictureName(nId));
    m_list->SetPictureNames(std::move(arrPictureNames));
    m_list->Create(this, config.rcWindow, IDC_LIST);
    for (std::size_t nCol = 0; nCol < config.arrColumns.size(); ++nCol)
        m_list->InsertColumn(int(nCol), config.arrColumns[nCol].pszHeading, config.arrColumns[nCol].nWidth);
    if (config.bOwnHeaderAndDialogFont) {
        m_list->AttachHeader(m_list->GetHeaderCtrl());
        m_list->SetFont(&m_dialogFont, true);
    }
    m_list->m_pNotifyWnd = this;
}

bool CFolioquestDlg::IsPointInControl(const QWidget& control, const QPoint& point) const
{
    const QRect rcControl(control.mapTo(this, QPoint(0, 0)), control.size());
    return rcControl.contains(point);
}

void CFolioquestDlg::SetTabPictures(unsigned nSearch, unsigned nSaved, unsigned nInfo)
{
    m_searchTab->LoadFromResource(nSearch, "PNG");
    m_savedTab->LoadFromResource(nSaved, "PNG");
    m_infoTab->LoadFromResource(nInfo, "PNG");
    m_searchTab->SetSelected(nSearch == kSearchTabActive);
    m_savedTab->SetSelected(nSaved == kSavedTabActive);
    m_infoTab->SetSelected(nInfo == kInfoTabActive);
}

void CFolioquestDlg::ChangeTab(Tab tab)
{
    switch (tab) {
    case Tab::Search:
        SetTabPictures(kSearchTabActive, kSavedTabInactive, kInfoTabInactive);
        ShowHomeView();
        break;
    case Tab::Saved:
        SetTabPictures(kSearchTabInactive, kSavedTabActive, kInfoTabInactive);
        ShowSavedList();
        break;
    case Tab::Information:
        SetTabPictures(kSearchTabInactive, kSavedTabInactive, kInfoTabActive);
        ShowInformationPage();
        break;
    }
    // The band behind the tabs is drawn again with them.
    update(QRect(0, 0, width(), BandHeight(m_layoutScale)));
}

void CFolioquestDlg::OnCommand(int nId)
{
    switch (nId) {
    case IDOK:
    case IDC_SEARCH_COMMAND:
        OnOK();
        break;
    case IDC_NEXT:
        OnNext();
        break;
    case IDC_PREVIOUS:
        OnPrevious();
        break;
    case IDC_BACK:
        OnBack();
        break;
    default:
        break;
    }
}

void CFolioquestDlg::OnOK()
{
    m_currentPage = 1;
    StartSearch();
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
    StartSearch();
}

void CFolioquestDlg::OnLButtonDown(unsigned nFlags, const QPoint& point)
{
    if (nFlags & ListForwardedFlag) {
        OnListClick(point);
        return;
    }
    if (IsPointInControl(*m_searchTab, point))
        ChangeTab(Tab::Search);
    else if (IsPointInControl(*m_savedTab, point))
        ChangeTab(Tab::Saved);
    else if (IsPointInControl(*m_infoTab, point))
        ChangeTab(Tab::Information);
    else if (m_searchButton->isVisible() && IsPointInControl(*m_searchButton, point))
        OnOK();
}

void CFolioquestDlg::OnListClick(const QPoint& point)
{
    const int nRow = m_list->HitTest(point);
    const auto inCell = [&](int nCol) {
        QRect rcCell;
        return nRow >= 0 && m_list->GetSubItemRect(nRow, nCol, rcCell) && rcCell.contains(point);
    };
    switch (m_viewMode) {
    case ViewSearchResults: {
        const std::string strText = nRow >= 0 ? m_list->GetItemText(nRow, 0) : std::string();
        if (!strText.empty() && strText != kNoResultsText)
            OpenRow(strText, true);
        break;
    }
    case ViewBookDetails:
        if (inCell(2) && std::size_t(nRow) < m_offerLinks.size())
            OpenOfferLink(std::size_t(nRow));
        break;
    case ViewSavedList:
        if (inCell(1))
            OpenRow(m_list->GetItemText(nRow, 0), false);
        else if (inCell(2))
            AskToDeleteBook(nRow);
        break;
    default:
        break;
    }
}

bool CFolioquestDlg::OnListKeyDown(int nKey, int nItem)
{
    if (nItem < 0 || nItem >= m_list->GetItemCount())
        return false;
    if (nKey == Qt::Key_Return || nKey == Qt::Key_Enter) {
        // The row's first picture: Compare Prices, or an offer's Buy Now.
        for (int nCol = 0; nCol < m_list->GetColumnCount(); ++nCol) {
            if (m_list->GetCellPicture(nItem, nCol) == 0) {
                OnCellPicturePress(nItem, nCol);
                return true;
            }
        }
        return false;
    }
    if (nKey == Qt::Key_Delete && m_viewMode == ViewSavedList) {
        // The row's second picture, Remove.
        for (int nCol = 0; nCol < m_list->GetColumnCount(); ++nCol) {
            if (m_list->GetCellPicture(nItem, nCol) == 1) {
                OnCellPicturePress(nItem, nCol);
                return true;
            }
        }
    }
    return false;
}

void CFolioquestDlg::OnCellPicturePress(int nItem, int nSubItem)
{
    if (nItem < 0 || nItem >= m_list->GetItemCount())
        return;
    switch (m_viewMode) {
    case ViewSearchResults: {
        const std::string strText = m_list->GetItemText(nItem, 0);
        if (!strText.empty() && strText != kNoResultsText)
            OpenRow(strText, true);
        break;
    }
    case ViewBookDetails:
        if (nSubItem == 2 && std::size_t(nItem) < m_offerLinks.size())
            OpenOfferLink(std::size_t(nItem));
        break;
    case ViewSavedList:
        if (nSubItem == 1)
            OpenRow(m_list->GetItemText(nItem, 0), false);
        else if (nSubItem == 2)
            AskToDeleteBook(nItem);
        break;
    default:
        break;
    }
}

void CFolioquestDlg::OpenRow(const std::string& strRowText, bool bSave)
{
    // A row that names no book (a message) is neither kept nor requested.
    const std::optional<std::string> isbn = ExtractIsbn(strRowText);
    if (!isbn)
        return;
    if (bSave)
        AddToSavedList(m_savedBooks, strRowText);
    m_selectedRowText = strRowText;
    OpenBookDetails(*isbn);
}

void CFolioquestDlg::OpenOfferLink(std::size_t nRow) const
{
    // Only web pages are opened from an offer; any other kind of address is ignored.
    OpenWebAddress(Text(m_offerLinks[nRow]));
}

void CFolioquestDlg::AskToDeleteBook(int nRow)
{
    if (!AskYesNo(this, QStringLiteral("Are you sure you wish to delete this book?")) || m_bEnding)
        return;
    if (m_viewMode != ViewSavedList || nRow >= m_list->GetItemCount())
        return;
    m_list->DeleteItem(nRow);
    RemoveFromSavedList(m_savedBooks, std::size_t(nRow));
}

void CFolioquestDlg::StartDownload()
{
    if (m_timerId != 0)
        killTimer(m_timerId);
    m_timerId = startTimer(kProgressPeriod);
    CDownloadRunner::Request request;
    request.strAddress = m_requestUrl;
    request.strTargetFile = m_targetFile;
    // What the progress bar shows, for a screen reader.
    m_progress->setAccessibleName(QStringLiteral("Searching for books"));
    // The picture control takes loads from any thread: the cover is decoded on the worker.
    const auto loadCover
        = [pCover = m_coverPicture](const std::string& strFile) { pCover->LoadFromFile(strFile.c_str()); };
    if (m_viewMode == ViewBookDetails) {
        request.kind = CDownloadRunner::Kind::BookDetails;
        m_progress->setAccessibleName(QStringLiteral("Loading the book's offers"));
        // The offers seen are remembered by the memory's writer while the worker goes on to the cover;
        // the saved list's reads wait for that look.
        if (m_pPriceMemory)
            request.fnDetailsRead
                = [pMemory = m_pPriceMemory.get(), strIsbn = m_strDetailsIsbn](const BookDetails& details) {
                      if (!details.readable || details.messageRow)
                          return;
                      const auto seen = std::chrono::duration_cast<std::chrono::seconds>(
                          std::chrono::system_clock::now().time_since_epoch());
                      pMemory->RecordLater(strIsbn, details.offers, seen.count());
                  };
        // The worker goes on to the cover as soon as the details name it (ReadBookDetails then takes
        // that download over), so the cover may be loaded from now on.
        request.strCoverFile = kCoverFile;
        request.fnCoverArrived = loadCover;
        m_bCoverParked = false;
    } else if (m_viewMode == ViewCoverDownload) {
        m_progress->setAccessibleName(QStringLiteral("Loading the cover"));
        request.kind = CDownloadRunner::Kind::Cover;
        request.fnArrived = loadCover;
        m_bCoverParked = false;
    }
    m_workerThread.Start(std::move(request));
}

void CFolioquestDlg::OnDownloadProgress(int nPosition)
{
    SetProgressPosition(nPosition);
}

void CFolioquestDlg::SetProgressPosition(int nPosition)
{
    // The bar limits the position to its range.
    m_progress->setValue(std::clamp(nPosition, m_progress->minimum(), m_progress->maximum()));
}

void CFolioquestDlg::timerEvent(QTimerEvent*)
{
    SetProgressPosition(m_nProgressCounter);
    m_nProgressCounter += 10;
    if (m_nProgressCounter > 90)
        m_nProgressCounter = 0;
}

void CFolioquestDlg::StopProgress()
{
    if (m_timerId != 0) {
        killTimer(m_timerId);
        m_timerId = 0;
    }
    m_progress->hide();
}

void CFolioquestDlg::FinishDownload(const CDownloadRunner::Finished& download)
{
    StopProgress();
    if (download.status != DownloadStatus::Succeeded) {
        // A cover that cannot be fetched leaves the book without one, silently.
        if (download.kind == CDownloadRunner::Kind::Cover) {
            if (m_viewMode == ViewCoverDownload)
                m_viewMode = ViewBookDetails;
            return;
        }
        ShowError(this, QStringLiteral("Can't connect to the server"));
        return;
    }
    switch (m_viewMode) {
    case ViewSearchResults:
        if (download.search)
            ReadSearchResults(*download.search);
        break;
    case ViewBookDetails:
        if (download.details)
            ReadBookDetails(*download.details);
        break;
    case ViewCoverDownload:
        if (download.kind == CDownloadRunner::Kind::Cover)
            ShowCover();
        break;
    default:
        // The user has left for another view: the file stays unread.
        break;
    }
}

void CFolioquestDlg::ReadSearchResults(const SearchResults& results)
{
    if (!results.readable)
        return;
    if (results.messageRow) {
        m_list->InsertMessageRow(0, *results.messageRow);
        return;
    }
    m_totalPages = results.totalPages.value_or(0);
    m_pageLabel->setText(DisplayText(PageCaption(m_currentPage, m_totalPages)));
    m_pageLabel->show();
    m_list->InsertItems(0, results.rows);
}

void CFolioquestDlg::ReadBookDetails(const BookDetails& details)
{
    m_offerLinks.clear();
    if (!details.readable)
        return;
    if (details.messageRow) {
        m_list->InsertMessageRow(0, *details.messageRow);
        return;
    }
    m_mainPicture->SetCaption(m_selectedRowText);

    m_requestUrl = details.coverAddress.value_or(std::string());
    m_targetFile = kCoverFile;
    m_viewMode = ViewCoverDownload;
    StartDownload();

    for (std::size_t nRow = 0; nRow < details.offers.size(); ++nRow) {
        const BookOffer& offer = details.offers[nRow];
        m_offerLinks.push_back(offer.link);
        m_list->InsertItem(int(nRow), offer.store);
        m_list->SetItemText(int(nRow), 1, PriceCell(offer));
    }
    m_list->viewport()->update();
}

void CFolioquestDlg::ShowCover()
{
    // The worker has loaded the picture into the control already.
    m_coverPicture->setGeometry(CoverRectForPicture(m_coverPicture->GetImageSize()));
    m_coverPicture->setAccessibleName(
        QStringLiteral("Cover of ") + Text(m_selectedRowText).section(QLatin1Char('\n'), 0, 0).trimmed());
    m_viewMode = ViewBookDetails;
    m_coverPicture->show();
    m_mainPicture->update();
}

void CFolioquestDlg::paintEvent(QPaintEvent* pEvent)
{
    // The background is drawn once per window size: controls over it change often (the progress bar
    // several times a second), and each change repaints the part of the background beneath.
    if (m_background.size() != size()) {
        if (m_futureBackground.valid())
            m_background = m_futureBackground.get();
        if (m_background.size() != size())
            m_background = RenderBackground(size(), m_layoutScale);
    }
    QPainter painter(this);
    for (const QRect& rc : pEvent->region())
        painter.drawImage(rc.topLeft(), m_background, rc);
}

QImage CFolioquestDlg::RenderBackground(const QSize& szClient, int nLayoutScale)
{
    QImage background(szClient, QImage::Format_RGB32);
    QPainter painter(&background);
    EraseBackground(painter, szClient, nLayoutScale);
    return background;
}

void CFolioquestDlg::EraseBackground(QPainter& painter, const QSize& szClient, int nLayoutScale)
{
    const int nBand = BandHeight(nLayoutScale);
    CPicture picture;
    picture.LoadFromResource(kBand, "PNG");
    picture.Draw(painter, QRect(0, 0, szClient.width(), nBand));
    picture.LoadFromResource(kWoodBackground, "PNG");
    picture.Draw(painter, QRect(0, nBand, szClient.width(), szClient.height() - nBand));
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
    switch (pEvent->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        OnCommand(IDOK);
        return;
    case Qt::Key_Escape:
        OnClose();
        return;
    default:
        QDialog::keyPressEvent(pEvent);
    }
}

void CFolioquestDlg::contextMenuEvent(QContextMenuEvent* pEvent)
{
    ShowWindowMenu(pEvent->globalPos());
}

void CFolioquestDlg::ShowWindowMenu(const QPoint& ptGlobal, bool bFromKeyboard)
{
    QMenu menu(this);
    QAction* pAbout = menu.addAction(QStringLiteral("&About Folioquest..."), this, &CFolioquestDlg::OnAbout);
    // Opened by a key, the menu starts on its item, so Enter takes it.
    if (bFromKeyboard)
        menu.setActiveAction(pAbout);
    menu.addAction(QStringLiteral("&Export My List\u2026"), this, &CFolioquestDlg::OnExportList);
    menu.exec(ptGlobal);
}

void CFolioquestDlg::OnAbout()
{
    CAboutDlg about(m_nDpi, this);
    about.exec();
}

void CFolioquestDlg::OnExportList()
{
    QString strFolder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (strFolder.isEmpty() || !QDir(strFolder).exists())
        strFolder = QDir::homePath();
    QFileDialog dialog(this, QStringLiteral("Export My List"),
        QDir(strFolder).filePath(QStringLiteral("My List.csv")),
        QStringLiteral("CSV files (*.csv);;All files (*)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("csv"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty() || m_bEnding)
        return;
    if (const std::optional<std::string> failure
        = ExportList(QFile::encodeName(dialog.selectedFiles().front()).toStdString()))
        ShowError(this, Text(*failure));
}

std::optional<std::string> CFolioquestDlg::ExportList(const std::string& strPath)
{
    return ExportSavedList(strPath, m_savedBooks, m_pPriceMemory.get()).failure;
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
    const std::string strFailure = CloseDown();
    if (!strFailure.empty())
        ReportUnsaved(strFailure);
    QDialog::done(0);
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
    for (int nGuard = 0; nGuard < 16; ++nGuard) {
        auto* pModal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (pModal == nullptr || pModal == this)
            break;
        pModal->reject();
    }
    // An exit already under way (the list saved, or its failure on the screen) ends from where it is,
    // without saving a second time.
    if (m_bEnding)
        return;
    if (!m_bListLoaded) {
        // Still starting: the list was not read, so there is nothing to keep.
        m_bEnding = true;
        return;
    }
    const std::string strFailure = CloseDown();
    if (!strFailure.empty())
        ReportUnsaved(strFailure);
    QDialog::done(0);
}

std::string CFolioquestDlg::CloseDown()
{
    m_bEnding = true;
    m_workerThread.CancelAndWait();
    StopProgress();
    HideAllViews();
    for (const char* pszFile : { kSearchFile, kDetailsFile, kCoverFile })
        std::remove(pszFile);
    m_list->ClearPictures();
    return SaveSavedList(m_savedBooks, kSavedListFile).value_or(std::string());
}
