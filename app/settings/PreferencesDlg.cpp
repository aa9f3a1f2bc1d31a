// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/settings/PreferencesDlg.h"

#include "app/settings/ServiceBox.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

using namespace folioquest;

// Shows a copy of the price rules as check boxes and builds new rules from them on request. Ask
// runs the whole course: it constructs the dialog, adds the service box, waits for an answer and
// merges the edited values into a copy of the settings. Nothing is stored here; the caller gets
// the result. UpdateOk guards the way out, and runs after construction and whenever a condition or
// the address's usability is reported changed.
CPreferencesDlg::CPreferencesDlg(
    const PriceRules& rules, std::vector<std::string> arrStores, QWidget* pParent)
    : QDialog(pParent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_rules(rules)
{
    setWindowTitle(QStringLiteral("Preferences"));

    auto* pConditions = new QGroupBox(QStringLiteral("The lowest price counts offers that are"), this);
    m_pNew = new QCheckBox(QStringLiteral("&New"), pConditions);
    m_pUsed = new QCheckBox(QStringLiteral("&Used"), pConditions);
    m_pRental = new QCheckBox(QStringLiteral("&Rental"), pConditions);
    m_pNew->setChecked(rules.bNew);
    m_pUsed->setChecked(rules.bUsed);
    m_pRental->setChecked(rules.bRental);
    auto* pConditionsLayout = new QVBoxLayout(pConditions);
    for (QCheckBox* pBox : { m_pNew, m_pUsed, m_pRental }) {
        pConditionsLayout->addWidget(pBox);
        // Connected only after the boxes have their starting values: UpdateOk uses m_pButtons,
        // which is still null at this point.
        connect(pBox, &QCheckBox::toggled, this, &CPreferencesDlg::UpdateOk);
    }
    pConditions->setAccessibleDescription(QStringLiteral(
        "Offers of the other conditions are still shown, dimmed, but never count as the price"));

    // Rules() rebuilds the left-out stores from this list alone, so one that is missing here would
    // be lost on OK. With B and C seen, and A and C left out, A is added; the sorted rows are A,
    // B, C, with A and C checked.
    for (const std::string& strStore : rules.leftOutStores)
        if (std::find(arrStores.begin(), arrStores.end(), strStore) == arrStores.end())
            arrStores.push_back(strStore);
    std::sort(arrStores.begin(), arrStores.end());

    auto* pStoresLabel = new QLabel(QStringLiteral("Leave out these &stores:"), this);
    m_pStores = new QListWidget(this);
    pStoresLabel->setBuddy(m_pStores);
    m_pStores->setAccessibleName(QStringLiteral("Stores to leave out"));
    for (const std::string& strStore : arrStores) {
        auto* pItem = new QListWidgetItem(QString::fromStdString(strStore), m_pStores);
        // Replaces the default flags, leaving out dragging and editing: Rules() reads the row's
        // text back as the store's name.
        pItem->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        const bool bLeftOut = std::find(rules.leftOutStores.begin(), rules.leftOutStores.end(), strStore)
            != rules.leftOutStores.end();
        // Set for unchecked rows too, as an item without a check state shows no box. A check here
        // means left out, the reverse of the condition boxes above.
        pItem->setCheckState(bLeftOut ? Qt::Checked : Qt::Unchecked);
    }
    if (m_pStores->count() > 0)
        m_pStores->setCurrentRow(0);
    auto* pNoStores
        = new QLabel(QStringLiteral("No store has been seen yet: the stores of the books you open "
                                    "are listed here."),
            this);
    pNoStores->setWordWrap(true);
    // Looks at the merged list, so a store known only from the rules still brings up the list
    // instead of this note.
    pNoStores->setVisible(arrStores.empty());
    m_pStores->setVisible(!arrStores.empty());

    m_pNotify
        = new QCheckBox(QStringLiteral("Tell me on the &desktop when a saved book's price drops"), this);
    m_pNotify->setChecked(true);
    m_pNotify->setAccessibleDescription(QStringLiteral(
        "When checking prices finds a price at or below your target, or below every price seen before"));

    m_pButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(m_pButtons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_pButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* pLayout = new QVBoxLayout(this);
    pLayout->addWidget(pConditions);
    pLayout->addWidget(pStoresLabel);
    pLayout->addWidget(m_pStores);
    pLayout->addWidget(pNoStores);
    pLayout->addWidget(m_pNotify);
    pLayout->addWidget(m_pButtons);
    // Setting the boxes above called nothing, so the OK button gets its first state here; rules
    // with no condition set start with it disabled.
    UpdateOk();
}

QCheckBox& CPreferencesDlg::ConditionBox(Condition condition) const
{
    switch (condition) {
    case Condition::Used:
        return *m_pUsed;
    case Condition::Rental:
        return *m_pRental;
    // Condition::New comes here, as does any value without a case of its own.
    default:
        return *m_pNew;
    }
}

PriceRules CPreferencesDlg::Rules() const
{
    // Starts from the rules given to the constructor, so whatever the dialog has no box for is
    // carried over unchanged.
    PriceRules rules = m_rules;
    rules.bNew = m_pNew->isChecked();
    rules.bUsed = m_pUsed->isChecked();
    rules.bRental = m_pRental->isChecked();
    // The copy still holds the old stores; without clearing, an unchecked store would stay left
    // out and a checked one would appear twice.
    rules.leftOutStores.clear();
    for (int nRow = 0; nRow < m_pStores->count(); ++nRow)
        if (m_pStores->item(nRow)->checkState() == Qt::Checked)
            rules.leftOutStores.push_back(m_pStores->item(nRow)->text().toStdString());
    return rules;
}

void CPreferencesDlg::SetNotify(bool bNotify)
{
    m_pNotify->setChecked(bNotify);
}

bool CPreferencesDlg::Notify() const
{
    return m_pNotify->isChecked();
}

void CPreferencesDlg::UpdateOk()
{
    // Some condition must count, or no book would ever have a price.
    m_pButtons->button(QDialogButtonBox::Ok)
        ->setEnabled((m_pNew->isChecked() || m_pUsed->isChecked() || m_pRental->isChecked())
            && (m_pService == nullptr || m_pService->IsAddressUsable()));
}

void CPreferencesDlg::ShowService(const ServiceSettings& settings)
{
    // A second call keeps the first box and what was typed in it, and ignores the new settings.
    if (m_pService != nullptr)
        return;
    m_pService = new CServiceBox(settings, this);
    // The cast relies on the constructor having installed a QVBoxLayout; row 0 puts the box above
    // the conditions.
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, m_pService);
    // The focus starts in the box at the top, as the eye does; made last, it is already last in the Tab
    // order, so Tab goes on down the dialog from it and comes back to it.
    m_pService->AddressEdit().setFocus();
    connect(m_pService, &CServiceBox::usableChanged, this, &CPreferencesDlg::UpdateOk);
    // usableChanged comes only when the address is edited, so the address the box starts with is
    // checked here.
    UpdateOk();
}

std::optional<CPreferencesDlg::Choice> CPreferencesDlg::Ask(
    const ServiceSettings& settings, std::vector<std::string> arrStores, bool bAccessCode, QWidget* pParent)
{
    CPreferencesDlg preferences(settings.priceRules, std::move(arrStores), pParent);
    preferences.SetNotify(settings.notify);
    preferences.ShowService(settings);
    // Must follow ShowService, which puts the focus on the address.
    if (bAccessCode)
        preferences.ServiceBox()->AccessCodeEdit().setFocus();
    if (preferences.exec() != QDialog::Accepted)
        return std::nullopt;
    // Begins as a full copy of the settings, so fields the dialog does not edit survive.
    Choice choice { settings, preferences.ServiceBox()->HasNewAccessCode() };
    const ServiceSettings service = preferences.ServiceBox()->Settings();
    choice.settings.baseAddress = service.baseAddress;
    // Still the old code when none was typed; bNewAccessCode tells the two cases apart.
    choice.settings.accessCode = service.accessCode;
    choice.settings.notify = preferences.Notify();
    choice.settings.priceRules = preferences.Rules();
    return choice;
}
