// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ui/ModalDialogs.h"

#include <QApplication>
#include <QDialog>

// Works on whatever QApplication reports as the active modal widget: one function rejects it again
// and again until none is left, the other raises it.
void RejectModalDialogs(const QWidget& window)
{
    // A dialog that stays open after reject() would be found on every pass; the bound ends the
    // loop.
    for (int nGuard = 0; nGuard < 16; ++nGuard) {
        auto* pModal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (pModal == nullptr || pModal == &window)
            break;
        pModal->reject();
    }
}

void BringForward(QWidget& window)
{
    if (window.isMinimized())
        window.showNormal();
    window.raise();
    window.activateWindow();
    // Raised after window, which would otherwise cover it.
    if (QWidget* pModal = QApplication::activeModalWidget(); pModal && pModal != &window) {
        pModal->raise();
        pModal->activateWindow();
    }
}
