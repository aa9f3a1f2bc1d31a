// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/window/AboutDlg.h"

#include "app/ui/DialogFont.h"
#include "app/window/DialogLayout.h"
#include "resources/Resources.h"
#include "service/ProgramVersion.h"

#include <QLabel>
#include <QPushButton>

using folioquest::MapDialogRect;

// Lays out a small dialog of fixed size by hand. Positions are given in dialog units and turned
// into pixels by MapDialogRect, with base units taken from the same nDpi as the font, so text and
// rectangles scale together. The child widgets belong to the dialog and go with it.
CAboutDlg::CAboutDlg(int nDpi, QWidget* pParent)
    : QDialog(pParent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
{
    const folioquest::DialogBaseUnits units = folioquest::BaseUnitsForDpi(nDpi);
    setWindowTitle(QStringLiteral("About Folioquest"));
    setFont(folioquest::DialogFont(nDpi));
    setFixedSize(folioquest::AboutClientSize(units));

    auto* pIcon = new QLabel(this);
    const QRect rcIcon = MapDialogRect(QRect(14, 14, 21, 20), units);
    // Only the corner follows the dialog units; the size stays at 32 by 32 to match the pixmap
    // asked for below.
    pIcon->setGeometry(QRect(rcIcon.topLeft(), QSize(32, 32)));
    pIcon->setPixmap(folioquest::ApplicationIcon().pixmap(32, 32));

    auto* pName = new QLabel(
        QStringLiteral("Folioquest, Version ") + QLatin1String(folioquest::ProgramVersion()), this);
    pName->setTextFormat(Qt::PlainText);
    pName->setGeometry(MapDialogRect(QRect(42, 14, 114, 8), units));

    auto* pLine = new QLabel(QStringLiteral("Textbook prices, side by side."), this);
    pLine->setTextFormat(Qt::PlainText);
    pLine->setGeometry(MapDialogRect(QRect(42, 26, 114, 8), units));

    auto* pOk = new QPushButton(QStringLiteral("OK"), this);
    pOk->setGeometry(MapDialogRect(QRect(113, 41, 50, 14), units));
    // Enter presses OK, which closes the dialog as accepted.
    pOk->setDefault(true);
    connect(pOk, &QPushButton::clicked, this, &QDialog::accept);
}
