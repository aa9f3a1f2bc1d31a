// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/prices/TargetDlg.h"

#include "app/ui/Announcer.h"
#include "app/ui/DialogFont.h"
#include "service/TargetPrice.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace folioquest;

namespace {

// The amount without its currency, as the box takes it: "40.00", "12.50".
QString AmountText(const Price& price)
{
    // Cents are padded to two digits: 1205 gives "12" and "05", so "12.05" and not "12.5".
    return QString::number(price.cents / 100) + QStringLiteral(".")
        + QStringLiteral("%1").arg(price.cents % 100, 2, 10, QLatin1Char('0'));
}

} // namespace

CTargetDlg::CTargetDlg(const std::string& strTitle, std::string strCurrency,
    const std::optional<Price>& target, int nDpi, QWidget* pParent)
    : QDialog(pParent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_strCurrency(std::move(strCurrency))
{
    setWindowTitle(QStringLiteral("Target price"));
    setFont(DialogFont(nDpi));
    const QString strCurrencyText = QString::fromStdString(m_strCurrency);

    // In a label with a buddy, a single ampersand marks the access key, here the b of "below".
    // Those in the title are doubled to show as themselves: "Q & A" is passed as "Q && A".
    auto* pQuestion = new QLabel(
        QStringLiteral("Tell me when \u201c%1\u201d is &below:")
            .arg(QString::fromStdString(strTitle).replace(QLatin1Char('&'), QStringLiteral("&&"))),
        this);
    // A title or currency holding something like a tag is shown as written, not rendered as rich
    // text.
    pQuestion->setTextFormat(Qt::PlainText);
    pQuestion->setWordWrap(true);
    m_pAmount = new QLineEdit(this);
    m_pAmount->setAccessibleName(QStringLiteral("Target price in ") + strCurrencyText);
    m_pAmount->setPlaceholderText(QStringLiteral("40.00"));
    m_pAmount->setMaxLength(20);
    if (target)
        m_pAmount->setText(AmountText(*target));
    pQuestion->setBuddy(m_pAmount);
    KeepFocusOfEmptyEditSpoken(*m_pAmount);
    auto* pCurrency = new QLabel(strCurrencyText, this);
    pCurrency->setTextFormat(Qt::PlainText);

    auto* pHint = new QLabel(QStringLiteral("Leave it empty for no target."), this);
    m_pProblem
        = new QLabel(QStringLiteral("Write an amount in %1, such as 40.00.").arg(strCurrencyText), this);
    m_pProblem->setTextFormat(Qt::PlainText);
    m_pProblem->setWordWrap(true);
    m_pProblem->hide();
    m_pAnnouncer = MakeDialogAnnouncer(this);

    m_pButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // Tested again here, so that accepting does not rest on the OK button's state alone.
    connect(m_pButtons, &QDialogButtonBox::accepted, this, [this] {
        if (IsValid())
            accept();
    });
    connect(m_pButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_pAmount, &QLineEdit::textChanged, this, &CTargetDlg::UpdateOk);

    auto* pAmountRow = new QHBoxLayout;
    pAmountRow->addWidget(pCurrency);
    pAmountRow->addWidget(m_pAmount, 1);
    auto* pLayout = new QVBoxLayout(this);
    pLayout->addWidget(pQuestion);
    pLayout->addLayout(pAmountRow);
    pLayout->addWidget(pHint);
    pLayout->addWidget(m_pProblem);
    pLayout->addWidget(m_pButtons);
    // Scaled from 96 dpi: at 144 dpi the 320 become 480. Multiplying first keeps the integer
    // division from losing the fraction.
    setMinimumWidth(320 * nDpi / 96);
    // An existing target is selected, so typing replaces it.
    m_pAmount->selectAll();
    m_pAmount->setFocus();
    // The text was set before textChanged was connected, so the first state is worked out by hand.
    // It must come after the buttons, the problem label and the announcer are made, as UpdateOk
    // uses them all.
    UpdateOk();
}

std::optional<Price> CTargetDlg::Target() const
{
    // Read afresh from the box at each call; no parsed amount is stored, so the dialog must still
    // exist when its caller asks.
    return ReadTarget(m_pAmount->text().toStdString(), m_strCurrency);
}

bool CTargetDlg::IsValid() const
{
    // Target gives nothing both for an empty box and for text that is no amount. The test for
    // emptiness tells them apart: blanks alone are valid and mean no target.
    return m_pAmount->text().trimmed().isEmpty() || Target().has_value();
}

void CTargetDlg::UpdateOk()
{
    const bool bValid = IsValid();
    m_pButtons->button(QDialogButtonBox::Ok)->setEnabled(bValid);
    // Said once the box holds something that is no amount (the dimmed OK alone is silent), and read out
    // with the box while it does.
    if (!bValid && m_pProblem->isHidden())
        m_pAnnouncer->Say(m_pProblem->text());
    // Changed only after the test above, which reads the label's old state: a second wrong text in
    // a row is not announced again, but one that follows a valid text is.
    m_pProblem->setVisible(!bValid);
    m_pAmount->setAccessibleDescription(
        bValid ? QStringLiteral("Amount in ") + QString::fromStdString(m_strCurrency) : m_pProblem->text());
}
