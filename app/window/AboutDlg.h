// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The About box: the program's icon, name and version, and an OK button.
#include <QDialog>

class CAboutDlg : public QDialog
{
    Q_OBJECT

public:
    // nDpi sizes the box (170 x 62 dialog units) and its controls.
    explicit CAboutDlg(int nDpi, QWidget* pParent = nullptr);
};
