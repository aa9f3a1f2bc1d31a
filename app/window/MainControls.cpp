// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/window/MainControls.h"

#include "app/term/TermTotalLine.h"
#include "app/window/InformationPicture.h"
#include "app/window/Pictures.h"
#include "controls/BitmapCtrl.h"
#include "controls/Label.h"
#include "controls/LinkArea.h"
#include "controls/PictureControl.h"
#include "listview/ListCtrlEx.h"
#include "resources/Resources.h"
#include "widgetbase/LogFont.h"

#include <QLineEdit>
#include <QPoint>
#include <QProgressBar>
#include <QPushButton>
#include <array>

using namespace folioquest;

namespace {

// Goes through nearly every pointer without a null check, so CreateMainControls calls it once the
// last of its controls is made. The cover is not there yet; ShowLoadedCover names it for each
// book.
void DescribeControls(const MainControls& c)
{
    // The tabs and the search button are pictures, so they are given a role along with the name.
    // The push buttons below have theirs from Qt and need only the name.
    c.pSearchTab->SetAccessibleControl(QAccessible::PageTab, QStringLiteral("Search Book"));
    c.pSavedTab->SetAccessibleControl(QAccessible::PageTab, QStringLiteral("My List"));
    c.pInfoTab->SetAccessibleControl(QAccessible::PageTab, QStringLiteral("Get Help"));
    c.pSearchButton->SetAccessibleControl(QAccessible::Button, QStringLiteral("Search"));
    c.pSearchButton->setAccessibleDescription(QStringLiteral("Start Searching For Book!"));
    c.pKeywordsEdit->setAccessibleName(QStringLiteral("Title, author or ISBN"));
    // Holds until a request starts; CLoadingBar then names the bar after what is awaited.
    c.pProgress->setAccessibleName(QStringLiteral("Loading"));
    // Stands in for the button's text, whose arrows would otherwise be part of what is read out.
    c.pNextButton->setAccessibleName(QStringLiteral("Next page"));
    c.pPreviousButton->setAccessibleName(QStringLiteral("Previous page"));
    c.pBackButton->setAccessibleName(QStringLiteral("Back"));
    c.pInfoView->setAccessibleName(QStringLiteral("Help page"));
    c.pInfoView->SetPageText(CPageText(PictureTextWithHeadings(kInformationPage)));
    c.pInfoView->GetLinkArea().setAccessibleDescription(QStringLiteral("Write to support"));
}

} // namespace

QFont KeywordsFont(int nLayoutScale)
{
    // A LOGFONT cell height of 24 pixels, 30 in the large layout.
    return FontFromLogFont(IsLargeLayout(nLayoutScale) ? 30 : 24, FwNormal, QStringLiteral("MS San Serif"));
}

// The members of MainControls are references to the window's pointers, so assigning through the
// const c still fills in the window's own. All controls are children of window, which deletes them
// with itself.
void CreateMainControls(QWidget& window, const DialogBaseUnits& units, const MainControls& c)
{
    const auto place = [&units](int nId) { return MainControlRect(nId, units); };
    // Static pictures let clicks through to the window, which tests their rectangles itself.
    const auto picture = [&window, &place](int nId) {
        auto* pControl = new CPictureControl(&window);
        pControl->Create(nId, place(nId), &window);
        pControl->setAttribute(Qt::WA_TransparentForMouseEvents);
        return pControl;
    };
    const auto button = [&window, &place](int nId, const QString& strText) {
        auto* pButton = new QPushButton(strText, &window);
        pButton->setGeometry(place(nId));
        return pButton;
    };

    c.pKeywordsEdit = new QLineEdit(&window);
    c.pKeywordsEdit->setGeometry(place(IDC_KEYWORDS));
    c.pProgress = new QProgressBar(&window);
    c.pProgress->setGeometry(place(IDC_PROGRESS));
    c.pProgress->setTextVisible(false);
    // While a request travels the bar holds the focus and says what is awaited; its ticks mean nothing
    // to a listener (see InstallAppAccessibility).
    c.pProgress->setObjectName(QStringLiteral("loadingBar"));
    // A progress bar takes no focus from the keyboard by default. TabFocus allows it by Tab but
    // not by a click.
    c.pProgress->setFocusPolicy(Qt::TabFocus);
    c.pProgress->hide();
    c.pNextButton = button(IDC_NEXT, QStringLiteral("Next >>"));
    c.pPreviousButton = button(IDC_PREVIOUS, QStringLiteral("<<Previous"));
    c.pBackButton = button(IDC_BACK, QStringLiteral(" Back"));
    c.pMainPicture = picture(IDC_MAIN_PICTURE);
    c.pSearchTab = picture(IDC_SEARCH_TAB);
    c.pSavedTab = picture(IDC_SAVED_TAB);
    c.pInfoTab = picture(IDC_INFO_TAB);
    c.pPageLabel = new CLabel(&window, CLabel::SS_CENTER, IDC_PAGE_LABEL);
    c.pPageLabel->setGeometry(place(IDC_PAGE_LABEL));
    c.pPageLabel->hide();
    c.pSearchButton = picture(IDC_SEARCH_BUTTON);
    c.pList = new CListCtrlEx(&window);
    c.pTotalLine = new CTermTotalLine(&window);
    c.pInfoView = new CBitmapCtrl(&window);

    // The template's controls first; then the pictures that act as controls (once they take the focus):
    // the search picture (in the home view the next stop after the keyword box), the information page and
    // its link, the tabs last.
    DescribeControls(c);
    // Includes only the controls whose place in the order matters here; DescribeControls has
    // already used the same pointers, so none is null. The link area is a stop of its own, right
    // after the page it belongs to.
    const std::array<QWidget*, 11> arrTabOrder { c.pKeywordsEdit, c.pNextButton, c.pPreviousButton,
        c.pBackButton, c.pList, c.pSearchButton, c.pInfoView, &c.pInfoView->GetLinkArea(), c.pSearchTab,
        c.pSavedTab, c.pInfoTab };
    // Each call puts the second widget after the first, so the pairs must be linked from the
    // front: 11 controls make 10 pairs.
    for (std::size_t n = 1; n < arrTabOrder.size(); ++n)
        QWidget::setTabOrder(arrTabOrder[n - 1], arrTabOrder[n]);
}

// Runs after CreateMainControls, since it works on the controls made there, and once per window,
// since it makes a new cover control on each call.
void PrepareMainControls(const MainControls& c, const QFont& editFont)
{
    c.pKeywordsEdit->setFont(editFont);
    c.pPageLabel->SetLabelPointSize(14);
    c.pPageLabel->SetLabelFaceName(QStringLiteral("MS San Serif"), 0);
    c.pPageLabel->SetLabelTransparent(true);
    c.pProgress->setRange(0, 100);
    // As a child of the main picture the cover is placed in that picture's coordinates, and it
    // disappears from view whenever HideViewControls hides the picture.
    c.pCover = new CPictureControl(c.pMainPicture);
    c.pCover->Create(IDC_COVER, InitialCoverRect(), c.pMainPicture);
    c.pCover->setAttribute(Qt::WA_TransparentForMouseEvents);
    c.pSearchButton->LoadFromResource(kSearchButton, "PNG");
    // Needs the picture loaded first: the size comes from the image, while the position stays the
    // template's.
    c.pSearchButton->setGeometry(QRect(c.pSearchButton->pos(), c.pSearchButton->GetImageSize()));
}

void HideViewControls(const MainControls& c)
{
    // The list's type is spelled out because the pointers are of different classes and would not
    // give one common type by themselves.
    for (QWidget* pControl : std::initializer_list<QWidget*> { c.pKeywordsEdit, c.pPreviousButton,
             c.pNextButton, c.pBackButton, c.pMainPicture, c.pPageLabel, c.pTotalLine, c.pSearchButton })
        pControl->hide();
    // Hiding the widget that holds the focus makes Qt pass the focus on to another control.
    // CLoadingBar::TakeFocus gives the bar the focus beforehand, and CLoadingBar hides it when the
    // request stops.
    if (!c.pProgress->hasFocus())
        c.pProgress->hide();
}

// Sets each of these controls both ways, shown or hidden, so what the last view left does not
// matter. The pictures, the list and the page label have their own steps.
void ShowViewControls(const MainControls& c, const ViewEntry& entry)
{
    c.pKeywordsEdit->setVisible(entry.bSearchBox);
    c.pSearchButton->setVisible(entry.bSearchBox);
    c.pPreviousButton->setVisible(entry.bPageButtons);
    c.pNextButton->setVisible(entry.bPageButtons);
    // Page 0 of 0 fails both tests in EnablePageButtons, so neither button can be pressed yet.
    EnablePageButtons(c, 0, 0);
    c.pBackButton->setVisible(entry.bBack);
    c.pProgress->setVisible(entry.bProgress);
}

// Pages count from 1. On page 1 of 3 only Next is enabled, on page 2 both, on page 3 only
// Previous; on page 1 of 1 neither is.
void EnablePageButtons(const MainControls& c, unsigned nPage, unsigned nPages)
{
    c.pPreviousButton->setEnabled(nPage > 1);
    c.pNextButton->setEnabled(nPage < nPages);
}

// The one pairing of pictures and tabs, used by both ShowActiveTab and TabAt. It copies the
// pointers as they are now, so it is of use only after CreateMainControls.
std::array<std::pair<CPictureControl*, WindowTab>, 3> TabsOf(const MainControls& c)
{
    return { { { c.pSearchTab, WindowTab::Search }, { c.pSavedTab, WindowTab::Saved },
        { c.pInfoTab, WindowTab::Information } } };
}

// Sets all three tabs on each call, so the tab that was active before goes back to its inactive
// picture without being remembered.
void ShowActiveTab(const MainControls& c, WindowTab active)
{
    c.pSearchTab->LoadFromResource(
        active == WindowTab::Search ? kSearchTabActive : kSearchTabInactive, "PNG");
    c.pSavedTab->LoadFromResource(active == WindowTab::Saved ? kSavedTabActive : kSavedTabInactive, "PNG");
    c.pInfoTab->LoadFromResource(active == WindowTab::Information ? kInfoTabActive : kInfoTabInactive, "PNG");
    // The picture shows the active tab to the eye; the selected state is set apart from it and
    // must follow the same comparison.
    for (const auto& [pTab, tab] : TabsOf(c))
        pTab->SetSelected(tab == active);
}

// The tabs let the mouse through, so the window gets the click and asks here. Each tab's corner is
// mapped to the window's coordinates, which needs window to be an ancestor of the tab. No tab at
// the point gives nullopt.
std::optional<WindowTab> TabAt(const MainControls& c, const QWidget& window, const QPoint& point)
{
    for (const auto& [pTab, tab] : TabsOf(c))
        if (QRect(pTab->mapTo(&window, QPoint(0, 0)), pTab->size()).contains(point))
            return tab;
    return std::nullopt;
}

// Views other than the home view and the information page are all taken as list views.
void FocusViewControl(const MainControls& c, ViewMode view, bool bCaret)
{
    if (view == ViewHome) {
        // Without bCaret the focus stays where it is.
        if (bCaret)
            c.pKeywordsEdit->setFocus(Qt::OtherFocusReason);
    } else if (view == ViewInformation) {
        c.pInfoView->setFocus(Qt::OtherFocusReason);
    } else {
        // The row is current before the list takes the focus, so the focus goes there at once.
        if (c.pList->GetCurrentRow() < 0)
            c.pList->SetCurrentRow(0);
        c.pList->setFocus(Qt::OtherFocusReason);
    }
}

// Call it after the picture is in the cover control: the rectangle is worked out from the image's
// size.
void ShowLoadedCover(const MainControls& c, const std::string& strRowText)
{
    c.pCover->setGeometry(CoverRectForPicture(c.pCover->GetImageSize()));
    // Only the first line of the row's text goes into the name: "Emma\nPaperback" gives "Cover of
    // Emma".
    c.pCover->setAccessibleName(QStringLiteral("Cover of ")
        + QString::fromStdString(strRowText).section(QLatin1Char('\n'), 0, 0).trimmed());
    c.pCover->show();
    c.pMainPicture->update();
}

// Looks through a table built from the present pointers on each call. The total line and the
// information page are not in it, so no id finds them.
QWidget* ControlWithId(const MainControls& c, int nId)
{
    const std::array<std::pair<int, QWidget*>, 13> arrControls { { { IDC_KEYWORDS, c.pKeywordsEdit },
        { IDC_LIST, c.pList }, { IDC_MAIN_PICTURE, c.pMainPicture }, { IDC_PROGRESS, c.pProgress },
        { IDC_NEXT, c.pNextButton }, { IDC_PREVIOUS, c.pPreviousButton }, { IDC_BACK, c.pBackButton },
        { IDC_SEARCH_TAB, c.pSearchTab }, { IDC_SAVED_TAB, c.pSavedTab }, { IDC_INFO_TAB, c.pInfoTab },
        { IDC_COVER, c.pCover }, { IDC_PAGE_LABEL, c.pPageLabel }, { IDC_SEARCH_BUTTON, c.pSearchButton } } };
    for (const auto& [nControl, pWidget] : arrControls)
        if (nControl == nId)
            return pWidget;
    return nullptr;
}

void ShowMainPicture(const MainControls& c, const ViewEntry& entry, const QRect& rect)
{
    // The control is left as it is, so a view without a picture relies on HideViewControls having
    // hidden the last one.
    if (entry.nMainPicture == 0)
        return;
    c.pMainPicture->setGeometry(rect);
    c.pMainPicture->LoadFromResource(entry.nMainPicture, "PNG");
    // The name is passed with its length, so it need not end in a null character.
    c.pMainPicture->setAccessibleName(
        QString::fromUtf8(entry.mainPictureName.data(), qsizetype(entry.mainPictureName.size())));
    // The description comes from the words kept under the same id as the picture, so the two
    // change together.
    c.pMainPicture->setAccessibleDescription(PictureText(int(entry.nMainPicture)));
    c.pMainPicture->show();
}

// Note n goes to row n, so the notes must be in the order of the list's rows, and the rows must be
// there already.
void ShowRowPrices(const MainControls& c, const std::vector<std::string>& arrNotes, const QString& strTotal,
    int nClientHeight)
{
    for (std::size_t nRow = 0; nRow < arrNotes.size(); ++nRow)
        c.pList->SetItemNote(int(nRow), arrNotes[nRow]);
    // Placed by the list's geometry as it is now; a list moved or resized later needs another
    // call.
    c.pTotalLine->Place(c.pList->geometry(), nClientHeight);
    c.pTotalLine->SetTotal(strTotal);
    c.pTotalLine->show();
    c.pList->viewport()->update();
}

// The page, its link and its picture are all taken for the same nLayoutScale. With different
// scales the link's rectangle would not lie over its words in the picture.
void ShowInformationView(const MainControls& c, QWidget& window, int nLayoutScale)
{
    c.pInfoView->Create(CBitmapCtrl::WS_CHILD | CBitmapCtrl::WS_VISIBLE,
        InformationViewRect(window.size(), nLayoutScale), &window);
    c.pInfoView->m_rcLink = InformationLinkRect(nLayoutScale);
    c.pInfoView->SetBitmap(InformationBitmap(nLayoutScale));
}
