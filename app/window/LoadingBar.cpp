// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/window/LoadingBar.h"

#include "app/requests/RequestFlow.h"

#include <QProgressBar>
#include <algorithm>

CLoadingBar::CLoadingBar(QProgressBar& bar, CRequestFlow& requests, std::function<void()> fnFocusView)
    : QObject(&bar)
    , m_bar(bar)
    , m_fnFocusView(std::move(fnFocusView))
{
    connect(&requests, &CRequestFlow::started, &m_bar, &QWidget::setAccessibleName);
    // The bar limits the position to its range.
    connect(&requests, &CRequestFlow::progressed, this,
        [this](int nPosition) { m_bar.setValue(std::clamp(nPosition, m_bar.minimum(), m_bar.maximum())); });
    connect(&requests, &CRequestFlow::stopped, this, [this] {
        // The focus that waited on the bar goes to the view before the bar goes, not through the window's
        // other controls.
        if (m_bar.hasFocus())
            m_fnFocusView();
        m_bar.hide();
    });
}

void CLoadingBar::TakeFocus()
{
    m_bar.show();
    m_bar.setFocus(Qt::OtherFocusReason);
}
