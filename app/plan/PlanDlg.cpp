// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/plan/PlanDlg.h"

#include "app/ui/DialogFont.h"
#include "controls/LinkOpener.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace folioquest;

namespace {

// Shows a term plan as a tree of stores with their books, with sentences above and below it that
// sum it up. The constructor builds the widgets and SetPlan fills them. SetPlan also stores the
// links of each store and book row in the row itself, and BuyNow, reached from the button or by
// activating a row, opens the links of the current row.
QString PlanText(const std::string& str)
{
    return QString::fromStdString(str);
}

QString PlanMoney(std::int64_t cents, const std::string& currency)
{
    return PlanText(FormatPrice(Price { currency, cents }));
}

// Multiplies before dividing, so the fraction is lost only at the end: 620 pixels at 144 dpi give
// 930.
int PlanScaled(int nPixels, int nDpi)
{
    return nPixels * nDpi / 96;
}

// Holds a list of links in column 0: one for a book row, one per book for a store row.
constexpr int kPlanAddressRole = Qt::UserRole;

QString PlanBookCount(std::size_t n)
{
    return n == 1 ? QStringLiteral("1 book") : QStringLiteral("%1 books").arg(n);
}

// A row's accessible text: its cells in one sentence, so a screen reader says the row whole.
void SetPlanRowSpoken(QTreeWidgetItem& item)
{
    // Reads the cells as they are now, so it is called after the row's texts are set. Empty cells
    // are skipped: a store row, which has no condition, gives its label and price without a stray
    // comma.
    QStringList parts;
    for (int nCol = 0; nCol < item.columnCount(); ++nCol)
        if (!item.text(nCol).isEmpty())
            parts << item.text(nCol);
    item.setData(0, Qt::AccessibleTextRole, parts.join(QStringLiteral(", ")));
}

} // namespace

CPlanDlg::CPlanDlg(int nDpi, QWidget* pParent)
    : QDialog(pParent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setWindowTitle(QStringLiteral("The plan"));
    setFont(DialogFont(nDpi));

    m_pSummary = new QLabel(this);
    // Plain text keeps the label from guessing at markup in what it is given.
    m_pSummary->setTextFormat(Qt::PlainText);
    m_pSummary->setWordWrap(true);

    m_pTree = new QTreeWidget(this);
    m_pTree->setColumnCount(3);
    m_pTree->setHeaderLabels(
        { QStringLiteral("Store and book"), QStringLiteral("Condition"), QStringLiteral("Price") });
    m_pTree->setAccessibleName(QStringLiteral("Stores and books of the plan"));
    m_pTree->setAccessibleDescription(
        QStringLiteral("Enter opens the store page of a book, or of each book at a store"));
    m_pTree->setRootIsDecorated(true);
    m_pTree->setItemsExpandable(true);
    m_pTree->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pTree->setMinimumSize(PlanScaled(620, nDpi), PlanScaled(280, nDpi));
    // The activated item is not passed on, because BuyNow works from the tree's current row.
    connect(m_pTree, &QTreeWidget::itemActivated, this, [this] { BuyNow(); });

    m_pOneStore = new QLabel(this);
    m_pOneStore->setTextFormat(Qt::PlainText);
    m_pOneStore->setWordWrap(true);

    auto* pButtons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    m_pBuyNow = pButtons->addButton(QStringLiteral("&Buy Now"), QDialogButtonBox::ActionRole);
    m_pBuyNow->setAccessibleDescription(
        QStringLiteral("Opens the store page of the book, or of each book at the store"));
    // Qt makes a dialog's push buttons auto-default; without this, Enter pressed elsewhere in the
    // dialog could open store pages.
    m_pBuyNow->setAutoDefault(false);
    connect(m_pBuyNow, &QPushButton::clicked, this, &CPlanDlg::BuyNow);
    connect(pButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* pLayout = new QVBoxLayout(this);
    pLayout->addWidget(m_pSummary);
    pLayout->addWidget(m_pTree, 1);
    pLayout->addWidget(m_pOneStore);
    pLayout->addWidget(pButtons);
}

void CPlanDlg::SetPlan(std::shared_ptr<const TermPlan> pPlan, const PriceRules& rules)
{
    // The dialog shares ownership of the plan, so the references taken from it below stay valid
    // while the rows are filled.
    m_pPlan = std::move(pPlan);
    m_pTree->clear();
    if (!m_pPlan)
        return;
    const TermPlan& plan = *m_pPlan;
    const BasketPlan& best = plan.purchase.best;
    for (const PlanStore& store : best.stores) {
        auto* pStore = new QTreeWidgetItem(m_pTree);
        pStore->setText(0,
            PlanText(store.store) + QStringLiteral(": ") + PlanBookCount(store.books.size())
                + QStringLiteral(", subtotal ") + PlanMoney(store.subtotal, plan.currency)
                + QStringLiteral(", ") + PlanText(ShippingText(plan, store)));
        // The label gives the subtotal and this column adds shipping: 4000 cents of books with 399
        // of shipping show as 4000 there and 4399 here.
        pStore->setText(2, PlanMoney(store.subtotal + store.shipping, plan.currency));
        QStringList arrLinks;
        for (const std::size_t nBook : store.books) {
            const PlanOffer& offer = plan.OfferOf(best, nBook);
            auto* pBook = new QTreeWidgetItem(pStore);
            pBook->setText(
                0, PlanText(plan.BookOf(nBook).title + AtTargetText(plan.BookOf(nBook), offer.price)));
            pBook->setText(1, PlanText(offer.condition));
            pBook->setText(2, PlanText(FormatPrice(offer.price)));
            // A list even for one link, so that CurrentAddresses reads store and book rows alike.
            pBook->setData(0, kPlanAddressRole, QStringList { PlanText(offer.link) });
            SetPlanRowSpoken(*pBook);
            arrLinks << PlanText(offer.link);
        }
        pStore->setData(0, kPlanAddressRole, arrLinks);
        SetPlanRowSpoken(*pStore);
    }
    // These rows get no links, so Buy Now on them opens nothing.
    if (!plan.leftOut.empty()) {
        auto* pLeft = new QTreeWidgetItem(m_pTree);
        pLeft->setText(0, QStringLiteral("Not in the plan: ") + PlanBookCount(plan.leftOut.size()));
        for (const TermPlanLeftOut& left : plan.leftOut) {
            auto* pBook = new QTreeWidgetItem(pLeft);
            // left.book indexes plan.books directly, while the stores' book numbers above go
            // through BookOf; keep the two apart.
            pBook->setText(0, PlanText(plan.books[left.book].title));
            pBook->setText(1, PlanText(LeftOutText(left.reason, rules)));
            SetPlanRowSpoken(*pBook);
        }
        SetPlanRowSpoken(*pLeft);
    }
    // Expanded before the columns are measured, so that the book rows count towards the widths.
    // Condition and price then fit their contents and the first column takes the remaining room,
    // which needs the last section's own stretching turned off.
    m_pTree->expandAll();
    m_pTree->resizeColumnToContents(1);
    m_pTree->resizeColumnToContents(2);
    m_pTree->header()->setStretchLastSection(false);
    m_pTree->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    // Gives Buy Now a row to work on from the start: the first store, if the plan has one.
    if (m_pTree->topLevelItemCount() > 0)
        m_pTree->setCurrentItem(m_pTree->topLevelItem(0));

    QString strSummary;
    // Three cases, in this order: no book in the plan, stores whose terms are not known, and a
    // full plan. The second names a total without shipping and makes no claim of a saving.
    if (plan.planBooks.empty()) {
        strSummary = QStringLiteral("No saved book has a counted price yet: open the books or check prices.");
    } else if (!plan.bTermsKnown) {
        strSummary
            = QStringLiteral("Each book at its cheapest store: %1 at %2, shipping not included: the service "
                             "did not say what the stores charge.")
                  .arg(PlanMoney(best.total, plan.currency))
                  .arg(best.stores.size() == 1 ? QStringLiteral("1 store")
                                               : QStringLiteral("%1 stores").arg(best.stores.size()));
    } else {
        strSummary = QStringLiteral("Best plan: %1 at %2, %3.")
                         .arg(PlanMoney(best.total, plan.currency),
                             best.stores.size() == 1 ? QStringLiteral("1 store")
                                                     : QStringLiteral("%1 stores").arg(best.stores.size()),
                             best.bShippingIncluded ? QStringLiteral("shipping included")
                                                    : QStringLiteral("shipping of some stores not known"));
        strSummary += QStringLiteral(" Each at its cheapest: %1")
                          .arg(PlanMoney(plan.purchase.eachAtCheapest.total, plan.currency));
        // A saving of 250 cents ends the sentence with that amount; a saving of 0 ends it with
        // "the same".
        if (const std::optional<std::int64_t> saving = PlanSaving(plan); saving && *saving > 0)
            strSummary += QStringLiteral("; the plan saves %1.").arg(PlanMoney(*saving, plan.currency));
        else
            strSummary += QStringLiteral(", the same.");
    }
    m_pSummary->setText(strSummary);
    m_pTree->setAccessibleDescription(strSummary);

    const std::optional<BasketPlan>& single = plan.purchase.singleStore;
    // Both checks are needed: the optional may be empty, and front() requires at least one store.
    if (single && !single->stores.empty())
        m_pOneStore->setText(
            QStringLiteral("All at one store: %1, %2.")
                .arg(PlanText(single->stores.front().store), PlanMoney(single->total, plan.currency)));
    else
        m_pOneStore->setText(QStringLiteral("No one store has every book."));
    // With no planned books the sentence about one store would say nothing useful, so it is
    // hidden.
    m_pOneStore->setVisible(!plan.planBooks.empty());
    // Depends on the stores alone: a plan that lists only left-out books keeps the button
    // disabled.
    m_pBuyNow->setEnabled(!best.stores.empty());
}

QString CPlanDlg::Summary() const
{
    return m_pSummary->text();
}

QString CPlanDlg::OneStore() const
{
    return m_pOneStore->text();
}

QStringList CPlanDlg::CurrentAddresses() const
{
    const QTreeWidgetItem* pItem = m_pTree->currentItem();
    // No current row, or a row without stored links, gives an empty list, so BuyNow needs no check
    // of its own.
    return pItem ? pItem->data(0, kPlanAddressRole).toStringList() : QStringList();
}

void CPlanDlg::BuyNow()
{
    // Only web pages are opened, one after another as the desktop takes them.
    for (const QString& strLink : CurrentAddresses())
        if (WebAddressUrl(strLink).isValid())
            OpenWebAddress(strLink);
}

// Returning early keeps the key from QDialog, which would press the default button. Return and the
// keypad's Enter are separate key codes, so both are tested. Other keys still reach QDialog, and
// so Escape closes the dialog as usual.
void CPlanDlg::keyPressEvent(QKeyEvent* pEvent)
{
    // Enter on a row was its Buy Now (the tree's activation): it is not the dialog's default button too.
    if ((pEvent->key() == Qt::Key_Return || pEvent->key() == Qt::Key_Enter) && m_pTree->hasFocus())
        return;
    QDialog::keyPressEvent(pEvent);
}
