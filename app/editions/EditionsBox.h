// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The other editions of the book shown, in a strip under its offers: a heading that sums them up ("3 other
// editions, the cheapest $24.00 used, older edition 2015") over one row per edition (its year, relation,
// cheapest counted price and title). A left click on a row or Enter on the current one asks for it.
#include <QFrame>
#include <QString>
#include <vector>

class QLabel;
class QListWidget;

class CEditionsBox : public QFrame
{
    Q_OBJECT

public:
    explicit CEditionsBox(QWidget* pParent = nullptr);

    // Puts up strHeading over the rows (which also name the list for assistive technologies).
    void SetEditions(const QString& strHeading, const std::vector<QString>& arrRows);
    int RowCount() const;
    QString RowText(int nRow) const;
    // The rectangle of row nRow in the box's coordinates; empty for none.
    QRect RowRect(int nRow) const;
    QListWidget& List() const { return *m_pList; }
    QString Heading() const;

    // The height the box takes for nRows rows (at most three shown, the rest scrolled to).
    int HeightFor(int nRows) const;

signals:
    void editionAsked(int nRow);

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    QLabel* m_pHeading = nullptr;
    QListWidget* m_pList = nullptr;
};
