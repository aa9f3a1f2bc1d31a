// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/prices/PriceHistoryDlg.h"

#include "app/ui/DialogFont.h"
#include "service/LocalDate.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>
#include <string_view>

using namespace folioquest;

namespace {

// Builds the price history dialog once, in its constructor, from a history handed over by value.
// SummaryOf puts the lowest point and the target into a sentence, which serves as the visible
// label, as part of the chart's accessible description and as the result of Summary. The table
// gets one row per point, in the order of the points, and the chart takes the history last.
QString TextOf(const std::string& str)
{
    return QString::fromStdString(str);
}

int Scaled(int nPixels, int nDpi)
{
    // Sizes are given for 96 dpi: 560 at 144 dpi becomes 840. Multiplying first keeps the fraction
    // until the one division, which rounds down.
    return nPixels * nDpi / 96;
}

// The word ConditionWord gives, as the summary's sentence says it after the price ("$12.00 used").
QString ConditionWordText(Condition condition)
{
    // The macro only marks the words for translation; its context must match the class whose tr
    // looks them up below.
    static constexpr const char* kWords[] { QT_TRANSLATE_NOOP("CPriceHistoryDlg", "new"),
        QT_TRANSLATE_NOOP("CPriceHistoryDlg", "used"), QT_TRANSLATE_NOOP("CPriceHistoryDlg", "rental") };
    const char* pszWord = ConditionWord(condition);
    for (const char* pszKnown : kWords)
        if (std::string_view(pszKnown) == pszWord)
            return CPriceHistoryDlg::tr(pszKnown);
    // A word not in the list is shown untranslated. An empty one stays empty, which SummaryOf
    // tests for.
    return QString::fromLatin1(pszWord);
}

QString SummaryOf(const CPriceChart::History& history)
{
    const std::optional<std::size_t> lowest = LowestPoint(history.points);
    QString strSummary;
    if (!lowest) {
        strSummary = CPriceHistoryDlg::tr("No price seen yet.");
    } else {
        const HistoryPoint& point = history.points[*lowest];
        const QString strCondition = ConditionWordText(point.condition);
        const QString strPrice = TextOf(FormatPrice(point.price));
        const QString strDate = TextOf(ShortDate(LocalDate(point.seen)));
        // Two whole sentences, so that a missing condition leaves no double space and translators
        // can order the parts. The arguments go in with one arg call, so a "%1" within a store's
        // name is not replaced in turn.
        strSummary = strCondition.isEmpty()
            ? CPriceHistoryDlg::tr("Lowest ever: %1 at %2, %3.").arg(strPrice, TextOf(point.store), strDate)
            : CPriceHistoryDlg::tr("Lowest ever: %1 %2 at %3, %4.")
                  .arg(strPrice, strCondition, TextOf(point.store), strDate);
    }
    // Added even when no price was seen: "No price seen yet. Target: $10.00."
    if (history.target)
        strSummary += QStringLiteral(" ")
            + CPriceHistoryDlg::tr("Target: %1.").arg(TextOf(FormatPrice(*history.target)));
    return strSummary;
}

} // namespace

CPriceHistoryDlg::CPriceHistoryDlg(
    const std::string& strTitle, CPriceChart::History history, int nDpi, QWidget* pParent)
    : QDialog(pParent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setWindowTitle(tr("Price history"));
    setFont(DialogFont(nDpi));
    const QString strBook = TextOf(strTitle);

    auto* pHeading = new QLabel(strBook, this);
    // The title is data, so characters that look like markup are shown as they are.
    pHeading->setTextFormat(Qt::PlainText);
    pHeading->setWordWrap(true);

    m_pSummary = new QLabel(SummaryOf(history), this);
    m_pSummary->setTextFormat(Qt::PlainText);
    m_pSummary->setWordWrap(true);

    m_pChart = new CPriceChart(this);
    m_pChart->setFixedSize(Scaled(560, nDpi), Scaled(320, nDpi));
    m_pChart->setAccessibleName(tr("Price history picture"));
    // Reads the summary label, which must therefore exist before the chart is described.
    m_pChart->setAccessibleDescription(m_pSummary->text() + QStringLiteral(" ")
        + tr("The table beside it lists every point of the picture."));

    m_pTable = new QTableWidget(int(history.points.size()), 4, this);
    m_pTable->setHorizontalHeaderLabels({ tr("Date"), tr("Condition"), tr("Price"), tr("Store") });
    m_pTable->setAccessibleName(tr("Price history of %1").arg(strBook));
    m_pTable->setAccessibleDescription(tr("The lowest counted price of each look, oldest first"));
    m_pTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pTable->setSelectionMode(QAbstractItemView::SingleSelection);
    // Tab leaves the table for the next control instead of walking through the cells.
    m_pTable->setTabKeyNavigation(false);
    m_pTable->verticalHeader()->hide();
    m_pTable->setWordWrap(false);
    const std::optional<std::size_t> lowest = LowestPoint(history.points);
    for (std::size_t nRow = 0; nRow < history.points.size(); ++nRow) {
        const HistoryPoint& point = history.points[nRow];
        const QString arrCells[] { TextOf(ShortDate(LocalDate(point.seen))),
            CPriceChart::ConditionText(point.condition), TextOf(FormatPrice(point.price)),
            TextOf(point.store) };
        for (int nCol = 0; nCol < 4; ++nCol) {
            auto* pItem = new QTableWidgetItem(arrCells[nCol]);
            // An empty optional equals no row, so without a lowest point nothing is marked.
            if (lowest == nRow) {
                QFont bold = pItem->font();
                bold.setBold(true);
                pItem->setFont(bold);
                // Says to screen readers what the bold type shows.
                pItem->setData(Qt::AccessibleDescriptionRole, tr("Lowest ever"));
            }
            // The table takes ownership of the item.
            m_pTable->setItem(int(nRow), nCol, pItem);
        }
    }
    // Only after the cells are filled, since the widths come from their contents. The store column
    // then takes the room left over.
    m_pTable->resizeColumnsToContents();
    m_pTable->horizontalHeader()->setStretchLastSection(true);
    m_pTable->setMinimumWidth(Scaled(380, nDpi));
    // Needs the chart's fixed size, set above. With the top alignment in the layout, picture and
    // table line up.
    m_pTable->setFixedHeight(m_pChart->height());
    if (m_pTable->rowCount() > 0) {
        // The newest look is the one the student came for.
        m_pTable->setCurrentCell(m_pTable->rowCount() - 1, 0);
        m_pTable->scrollToBottom();
    }

    // Must stay after the summary and the table are made, as the move takes the points they read.
    m_pChart->SetHistory(std::move(history));

    auto* pButtons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // The Close button has the reject role, so it arrives as rejected, not accepted.
    connect(pButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* pSides = new QHBoxLayout;
    auto* pLeft = new QVBoxLayout;
    pLeft->addWidget(m_pChart);
    pLeft->addWidget(m_pSummary);
    pLeft->addStretch();
    pSides->addLayout(pLeft);
    pSides->addWidget(m_pTable, 1, Qt::AlignTop);
    auto* pLayout = new QVBoxLayout(this);
    pLayout->addWidget(pHeading);
    pLayout->addLayout(pSides);
    pLayout->addWidget(pButtons);
    // The keyboard starts in the table, at the row chosen above.
    m_pTable->setFocus();
}

QString CPriceHistoryDlg::Summary() const
{
    return m_pSummary->text();
}
