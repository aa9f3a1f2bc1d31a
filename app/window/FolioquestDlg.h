// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's main window: three tab pictures over one view at a time (search, book details with
// offers, saved list, information page), the requests to the book service behind them, the saved
// list, and the exit with its question.
#include "app/booklist/BooklistFlow.h"
#include "app/platform/ProgramEnding.h"
#include "app/prices/SavedPrices.h"
#include "app/requests/RequestFlow.h"
#include "app/window/DialogLayout.h"
#include "app/window/RowActions.h"
#include "app/window/ViewEntries.h"
#include "app/window/ViewMode.h"
#include "app/window/WindowMenu.h"
#include "listview/ListNotify.h"
#include "service/BookDetailsReader.h"
#include "service/SearchResultsReader.h"
#include "service/ServiceSettings.h"

#include <QDialog>
#include <QFont>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CAnnouncer;
class CBitmapCtrl;
class CEditionsFlow;
class CKeyboardCues;
class CLabel;
class CListFootLine;
class CLoadingBar;
class CMenuButton;
class CListCommandStrip;
class CListCtrlEx;
class CPictureControl;
class CPlanPart;
class CPreferencesFlow;
class CResultPrices;
class CSavedListFile;
class CTermTotalLine;
class CWindowBackground;
class CWindowFit;
class QLineEdit;
class QProgressBar;
class QUrl;
class QPushButton;
struct MainControls;

class CFolioquestDlg : public QDialog, public CListNotify
{
    Q_OBJECT

public:
    using ViewMode = folioquest::ViewMode;
    using enum folioquest::ViewMode;

    // Commands of the window, as its buttons and the Enter key send them.
    enum CommandId { IDOK = 1, IDC_SEARCH_COMMAND = 1001 };

    // splashTime: how long the splash screen stays (zero: no splash screen at all).
    explicit CFolioquestDlg(folioquest::ServiceSettings settings,
        std::chrono::milliseconds splashTime = std::chrono::milliseconds(1000), QWidget* pParent = nullptr);
    ~CFolioquestDlg() override;

    // Sets the window up (once) and runs it modally until it closes.
    int DoModal();
    // The set-up before the window is first shown: splash screen, saved list, layout, pictures,
    // fonts, home view.
    bool OnInitDialog();

    // The commands of the buttons and the Enter key (IDOK, 1001, 1007, 1008, 1009).
    void OnCommand(int nId);
    // A left click on the window itself, or, with ListForwardedFlag, one the list passes on.
    void OnLButtonDown(unsigned nFlags, const QPoint& point) override;
    // Enter on a list row does what its first picture does (open the book, Buy Now); Delete on a saved
    // book asks to remove it.
    bool OnListKeyDown(int nKey, int nItem) override;
    // A list picture pressed without the mouse: what a click on it does.
    void OnCellPicturePress(int nItem, int nSubItem) override;
    // The close box and Escape: asks before it ends the window.
    void OnClose();
    // The desktop session ends or the process is told to stop: the saved list is kept without asking.
    void EndSession();

    void ShowHomeView();
    void StartSearch();
    void OpenBookDetails(const std::string& strIsbn);
    // nCurrentRow: the row made current (and shown) before the list takes the focus; -1 for the first.
    void ShowSavedList(int nCurrentRow = -1);
    void ShowInformationPage();
    // A tab pressed: its view opens.
    void ChangeTab(folioquest::WindowTab tab);
    // The menu's export: written to the file its dialog chose, and said.
    void OnExportList(const QString& strPath);
    // Writes the saved list with its remembered prices to a CSV file; nothing, or what went wrong.
    std::optional<std::string> ExportList(const std::string& strPath);
    // Looks up the ISBNs of a booklist's text and adds the books found to the saved list. fnTold gets the
    // summary and whether every ISBN could be looked up; without it the summary is shown in a box. False
    // (nothing started) while a booklist is being added already.
    bool AddBooklist(const std::string& strText,
        std::function<void(const std::string& strSummary, bool bComplete)> fnTold = {});
    // Checks the price of every saved book (a look each, recorded; a notification for a drop worth telling).
    // fnTold gets the line of each book, the summary and whether every book was checked; without it the
    // progress shows beside the window. False (nothing started) while a check is under way.
    bool CheckPrices(std::function<void(const std::string& strLines, bool bComplete)> fnTold = {});
    // Opens a saved book's details, as its Compare Prices does (a notification's action).
    void OpenSavedBook(const std::string& strIsbn);
    // Returns once the saved list's changes so far are on disk.
    void WaitForSavedList();
    // Another start of the program in this folder: the window (or the dialog open over it) comes forward.
    void Activate();
    // The desktop did not open an address (an offer's page, the support mail): the box offers to copy it.
    void OnAddressNotOpened(const QUrl& url);
    // The web address of the current row (an offer's page; a saved book's lowest price seen), if any.
    std::optional<QString> CurrentRowAddress() const;
    // Asks what counts as the price, keeps the answer in the settings and shows the prices by it.
    // bAccessCode: opened to mend a refused access code, on that box.
    void EditPreferences(bool bAccessCode = false);
    void ApplyPriceRules(const folioquest::PriceRules& rules);
    const folioquest::ServiceSettings& GetSettings() const { return m_settings; }
    const folioquest::PriceRules& GetPriceRules() const { return m_settings.priceRules; }
    // Nothing when prices are not remembered.
    folioquest::CPriceMemory* GetPriceMemory() const { return m_pPrices->Memory(); }

    // What the window shows and holds; read by its owner and by tests. The view is ViewCoverDownload
    // while the details view waits for its cover.
    int GetViewMode() const;
    unsigned GetCurrentPage() const { return m_currentPage; }
    unsigned GetTotalPages() const { return m_totalPages; }
    int GetLayoutScale() const { return m_layoutScale; }
    const std::vector<std::string>& GetSavedBooks() const { return m_savedBooks; }
    const std::vector<std::string>& GetOfferLinks() const { return m_offerLinks; }
    const std::string& GetSelectedRowText() const { return m_selectedRowText; }
    const std::string& GetTargetFile() const { return m_requests.GetTargetFile(); }
    const QRect& GetHomePictureRect() const { return m_homePictureRect; }
    bool IsDownloading() const { return m_requests.IsDownloading(); }
    // The control with the given id (1000 to 1015), or null.
    QWidget* GetDlgItem(int nId) const;
    CListCtrlEx& GetList() const { return *m_list; }
    CTermTotalLine& GetTermTotal() const { return *m_pTotalLine; }
    CBooklistImporter& GetImporter() const { return m_pBooklist->Importer(); }
    CBitmapCtrl& GetInfoView() const { return *m_infoView; }
    CSavedBookCommands& GetBookCommands() const { return m_pPrices->Commands(); }
    CPlanPart& GetPlan() const { return *m_pPlan; }

protected:
    void paintEvent(QPaintEvent* pEvent) override;
    void mousePressEvent(QMouseEvent* pEvent) override;
    // The second press of a double click is no click: nothing handles it.
    void mouseDoubleClickEvent(QMouseEvent* pEvent) override;
    void keyPressEvent(QKeyEvent* pEvent) override;
    void contextMenuEvent(QContextMenuEvent* pEvent) override;
    void closeEvent(QCloseEvent* pEvent) override;
    void reject() override;

private:
    void CreateControls();
    // The controls, for the part that makes them.
    MainControls Controls();
    void ConnectRequests();
    // Hides every view's controls and clears its list and page.
    void HideAllViews();
    void ParkCover();
    // Puts up view over hidden ones: its tab, its controls, its list with its columns (empty), its
    // picture; a view that sends no request abandons the one that travels.
    void EnterView(ViewMode view);
    // After a view change, the keyboard focus goes to the view's first control.
    void FocusView();
    // While a request travels the focus is on the progress bar (in an active window being used).
    void FocusWhileLoading();
    // The default command: a search from page 1.
    void OnOK();
    void OnNext();
    void OnPrevious();
    void OnBack();
    // The line under each saved book that has been looked at (its lowest price seen), and the total,
    // which it returns.
    std::string ShowRememberedPrices();
    // The tab of the view entered: highlighted, with the band drawn again.
    void ShowTab(folioquest::WindowTab tab);
    // Does what trigger on row nRow (at nColumn, -1 for keys) does in the view shown; returns it.
    folioquest::RowAction ActOnRow(int nRow, int nColumn, folioquest::RowTrigger trigger);
    // Opens the book of a row; bSave keeps it in the saved list first.
    void OpenRow(const std::string& strRowText, bool bSave);
    void AskToDeleteBook(int nRow);

    // What a request brings, on the interface thread.
    void ReadSearchResults(const folioquest::SearchResults& results);
    void ReadBookDetails(const folioquest::BookDetails& details);
    // A message of the service in place of results or offers; one that refuses the access code is no
    // row: a box says where to change it.
    void ShowServiceMessage(const std::string& strMessage);

    // The workers that hand results to the window end, and are waited for.
    void StopWorkers();
    // The exit: downloads stopped, views hidden, temporary files gone, list saved (a failure told), and
    // the window ended.
    void FinishExit();

    folioquest::ServiceSettings m_settings;
    // Ahead of the parts that ask whether the window is ending.
    CProgramEnding m_ending;
    std::chrono::milliseconds m_splashTime;
    int m_nDpi = 96;
    folioquest::DialogBaseUnits m_units;
    QFont m_dialogFont;
    int m_layoutScale = 100;
    std::unique_ptr<CWindowBackground> m_pBackground;

    // The controls, children of the window, in template order.
    QLineEdit* m_pKeywordsEdit = nullptr;
    QProgressBar* m_progress = nullptr;
    QPushButton* m_pNextButton = nullptr;
    QPushButton* m_pPreviousButton = nullptr;
    QPushButton* m_pBackButton = nullptr;
    CPictureControl* m_mainPicture = nullptr;
    CPictureControl* m_searchTab = nullptr;
    CPictureControl* m_savedTab = nullptr;
    CPictureControl* m_infoTab = nullptr;
    CLabel* m_pageLabel = nullptr;
    CPictureControl* m_searchButton = nullptr;
    CPictureControl* m_coverPicture = nullptr;
    CListCtrlEx* m_list = nullptr;
    CBitmapCtrl* m_infoView = nullptr;
    CKeyboardCues* m_pKeys = nullptr;
    CWindowMenu* m_pMenu = nullptr;
    CTermTotalLine* m_pTotalLine = nullptr;
    CBooklistFlow* m_pBooklist = nullptr;
    CPreferencesFlow* m_pPreferences = nullptr;
    CAnnouncer* m_pAnnouncer = nullptr;
    CLoadingBar* m_pLoadingBar = nullptr;
    CListFootLine* m_pFootLine = nullptr;
    CEditionsFlow* m_pEditions = nullptr;
    CResultPrices* m_pResultPrices = nullptr;
    CWindowFit* m_pFit = nullptr;
    CMenuButton* m_pMenuButton = nullptr;
    CListCommandStrip* m_pListCommands = nullptr;
    CPlanPart* m_pPlan = nullptr;

    // The view shown; the request flow knows whether its cover is still coming.
    ViewMode m_viewMode = ViewHome;
    folioquest::WindowTab m_activeTab = folioquest::WindowTab::Search;
    // Where Back goes from a book's details: the view it was opened from and the row it was opened by.
    struct BackTarget
    {
        ViewMode view = ViewSearchResults;
        int nRow = -1;
    };
    BackTarget m_backTo;
    // The row the results page that Back asked for makes current when it arrives; -1 for none.
    int m_nResultsRowToRestore = -1;
    CRequestFlow m_requests;
    std::string m_keywords;
    // The ISBN (thirteen digits) a search was made for from the keyword box: its book opens directly.
    std::string m_strScannedIsbn;
    unsigned m_totalPages = 0;
    unsigned m_currentPage = 0;
    std::vector<std::string> m_savedBooks;
    std::vector<std::string> m_offerLinks;
    // The offers the table shows, row by row.
    std::vector<folioquest::BookOffer> m_arrShownOffers;
    std::string m_selectedRowText;
    // The remembered prices and what works on them; the window's lists are handed to it.
    std::unique_ptr<CSavedPrices> m_pPrices;
    // After the list it writes: it ends (writing what waits) before the list goes.
    std::unique_ptr<CSavedListFile> m_pListFile;
    QRect m_homePictureRect;
    QFont m_editFont;

    // The resource ids of the list's picture set.
    std::vector<unsigned> m_arrListPictures;
    // The hidden cover control holds the background picture, not a book's cover.
    bool m_bCoverParked = false;

    bool m_bInitialized = false;
};
