// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/window/WindowFit.h"

#include "app/term/TermTotalLine.h"
#include "app/window/MainControls.h"
#include "app/window/ViewEntries.h"
#include "controls/BitmapCtrl.h"
#include "controls/Label.h"
#include "controls/PictureControl.h"
#include "listview/ListCtrlEx.h"

#include <QEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QWidget>
#include <algorithm>

namespace folioquest {

namespace {

// Where a control was laid out, and where it was last fitted: a control found elsewhere than its fitted
// place was laid out anew by its view.
constexpr char kLayoutRectProperty[] = "folioquestLayoutRect";
// Both rectangles are kept as dynamic properties on the control itself, so they last from one
// Apply to the next and go away with the control.
constexpr char kFittedRectProperty[] = "folioquestFittedRect";

} // namespace

QRect FitRect(const QRect& rcLayout, FitAnchor anchor, const QSize& szExtra)
{
    // Halves are whole pixels: an extra width of 101 moves a centred control by 50, from x 20 to x
    // 70.
    const int nHalfWidth = szExtra.width() / 2;
    switch (anchor) {
    case FitAnchor::Stay:
        return rcLayout;
    case FitAnchor::Centre:
        return rcLayout.translated(nHalfWidth, 0);
    case FitAnchor::CentreMiddle:
        return rcLayout.translated(nHalfWidth, szExtra.height() / 2);
    case FitAnchor::CentreBottom:
        return rcLayout.translated(nHalfWidth, szExtra.height());
    case FitAnchor::Right:
        return rcLayout.translated(szExtra.width(), 0);
    case FitAnchor::Grow:
        return rcLayout.adjusted(0, 0, szExtra.width(), szExtra.height());
    case FitAnchor::GrowWidth:
        return rcLayout.adjusted(0, 0, szExtra.width(), 0);
    }
    return rcLayout;
}

QSize ExtraRoom(const QSize& szClient, const QSize& szLayout)
{
    // Each direction is cut off at 0 by itself: a client area of 900 x 500 over a layout of 800 x
    // 600 gives 100 x 0.
    return QSize(
        std::max(0, szClient.width() - szLayout.width()), std::max(0, szClient.height() - szLayout.height()));
}

std::vector<std::pair<QWidget*, FitAnchor>> FitsOf(const MainControls& c, ViewMode view)
{
    const bool bHome = view == ViewHome;
    // Only the main picture's anchor depends on the view: at home it keeps its size and moves with
    // the search box, elsewhere it widens. A control that is null is listed all the same, and
    // Apply passes over it.
    return { { c.pKeywordsEdit, FitAnchor::CentreMiddle }, { c.pSearchButton, FitAnchor::CentreMiddle },
        { c.pMainPicture, bHome ? FitAnchor::CentreMiddle : FitAnchor::GrowWidth },
        { c.pProgress, FitAnchor::Centre }, { c.pSearchTab, FitAnchor::Centre },
        { c.pSavedTab, FitAnchor::Centre }, { c.pInfoTab, FitAnchor::Centre },
        { c.pBackButton, FitAnchor::Stay }, { c.pPageLabel, FitAnchor::CentreBottom },
        { c.pNextButton, FitAnchor::CentreBottom }, { c.pPreviousButton, FitAnchor::CentreBottom },
        { c.pList, FitAnchor::Grow }, { c.pInfoView, FitAnchor::Centre } };
}

} // namespace folioquest

using namespace folioquest;

// The window must already have its layout size here, as every later fit is measured from it. The
// window owns this object as its QObject parent. Nothing is fitted yet: that waits for a resize or
// a call of Apply.
CWindowFit::CWindowFit(QWidget& window, std::function<Shown()> fnShown)
    : QObject(&window)
    , m_window(window)
    , m_szLayout(window.size())
    , m_fnShown(std::move(fnShown))
{
    window.setMinimumSize(m_szLayout);
    window.installEventFilter(this);
}

void CWindowFit::Apply()
{
    // Each fit starts from the layout rectangle and not from where the control stands, so resizing
    // again and again adds up no shifts.
    const QSize szExtra = ExtraRoom(m_window.size(), m_szLayout);
    const Shown shown = m_fnShown();
    const MainControls& controls = shown.controls;
    for (const auto& [pControl, anchor] : FitsOf(controls, shown.view)) {
        if (pControl == nullptr)
            continue;
        const QVariant fitted = pControl->property(kFittedRectProperty);
        // A control still at its fitted place keeps its layout rectangle; one found elsewhere, or
        // never fitted, has its present place recorded as the layout. Laid out at x 100 with 200
        // extra, a centred control goes to 200; with 300 extra it goes to 250, counted from 100
        // again. Had its view put it at 120 meanwhile, 120 would be the new start.
        if (!fitted.isValid() || fitted.toRect() != pControl->geometry())
            pControl->setProperty(kLayoutRectProperty, pControl->geometry());
        const QRect rcFitted = FitRect(pControl->property(kLayoutRectProperty).toRect(), anchor, szExtra);
        pControl->setProperty(kFittedRectProperty, rcFitted);
        if (pControl->geometry() != rcFitted)
            pControl->setGeometry(rcFitted);
    }
    // The first column takes the list's extra width: the pictures stay at the rows' right.
    CListCtrlEx& list = *controls.pList;
    // The width comes from the list's configuration and not from the header's present one, so a
    // second Apply does not widen the column again: 300 with 200 extra is 500 each time. Without
    // columns there is no section 0 to resize.
    if (const std::optional<ListView> view = ViewEntryFor(shown.view).list; view && list.GetColumnCount() > 0)
        list.header()->resizeSection(
            0, ListConfigurationFor(*view, shown.nLayoutScale).arrColumns.front().nWidth + szExtra.width());
    // This comes after the loop, because the total line is placed by the list's fitted geometry.
    if (controls.pTotalLine->isVisible())
        controls.pTotalLine->Place(list.geometry(), m_window.height());
}

bool CWindowFit::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    // The window already has its new size when the resize event arrives. The event is not
    // consumed, so the window still handles it itself.
    if (pWatched == &m_window && pEvent->type() == QEvent::Resize)
        Apply();
    return QObject::eventFilter(pWatched, pEvent);
}
