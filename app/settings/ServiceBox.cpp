// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/settings/ServiceBox.h"

#include "app/ui/Announcer.h"
#include "controls/LinkOpener.h"
#include "service/CancelOnStop.h"
#include "service/ServiceCheck.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace folioquest;

CServiceBox::CServiceBox(const ServiceSettings& settings, QWidget* pParent)
    : QGroupBox(QStringLiteral("Book service"), pParent)
    , m_settings(settings)
{
    m_pAddress = new QLineEdit(QString::fromStdString(settings.baseAddress), this);
    m_pAddress->setAccessibleName(QStringLiteral("Service address"));
    // Room for an address with its port, shown from its start.
    m_pAddress->setMinimumWidth(m_pAddress->fontMetrics().horizontalAdvance(QLatin1Char('x')) * 36);
    m_pAddress->setCursorPosition(0);
    m_pAccessCode = new QLineEdit(this);
    m_pAccessCode->setEchoMode(QLineEdit::Password);
    // Which code is used, never the code itself.
    const bool bDemoCode = settings.accessCode == kDemoAccessCode;
    m_pAccessCode->setPlaceholderText(bDemoCode ? QStringLiteral("the demo code of the local book server")
                                                : QStringLiteral("your own code"));
    m_pAccessCode->setAccessibleName(QStringLiteral("Access code"));
    m_pAccessCode->setAccessibleDescription(bDemoCode
            ? QStringLiteral("Hidden; leave it empty to keep using the demo code of the local book server")
            : QStringLiteral("Hidden; leave it empty to keep your own code"));
    KeepFocusOfEmptyEditSpoken(*m_pAccessCode);
    m_pTest = new QPushButton(QStringLiteral("&Test connection"), this);
    m_pAnswer = new QLabel(this);
    m_pAnswer->setWordWrap(true);
    m_pAnswer->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_pAnswer->setAccessibleName(QStringLiteral("What the service answered"));
    m_pAnnouncer = MakeDialogAnnouncer(this);

    auto* pForm = new QFormLayout;
    pForm->addRow(QStringLiteral("Service &address:"), m_pAddress);
    pForm->addRow(QStringLiteral("Access &code:"), m_pAccessCode);
    auto* pLayout = new QVBoxLayout(this);
    pLayout->addLayout(pForm);
    pLayout->addWidget(m_pTest, 0, Qt::AlignLeft);
    pLayout->addWidget(m_pAnswer);
    // What is stored here is not what the next start uses while the environment says otherwise.
    QStringList arrOverrides;
    for (const std::string_view name : { kBaseAddressEnv, kAccessCodeEnv })
        if (!qEnvironmentVariableIsEmpty(std::string(name).c_str()))
            arrOverrides << QString::fromLatin1(name);
    if (!arrOverrides.isEmpty()) {
        auto* pOverride = new QLabel(
            QStringLiteral("%1 set in the environment: it wins over what is stored here when Folioquest "
                           "starts again.")
                .arg(arrOverrides.join(QStringLiteral(" and "))
                    + (arrOverrides.size() > 1 ? QStringLiteral(" are") : QStringLiteral(" is"))),
            this);
        pOverride->setWordWrap(true);
        pLayout->addWidget(pOverride);
    }

    connect(m_pTest, &QPushButton::clicked, this, &CServiceBox::OnTest);
    connect(this, &CServiceBox::answered, this, &CServiceBox::TakeAnswer, Qt::QueuedConnection);
    connect(m_pAddress, &QLineEdit::textChanged, this, [this] {
        const bool bUsable = IsAddressUsable();
        m_pTest->setEnabled(bUsable);
        m_pAnswer->setText(
            bUsable ? QString() : QStringLiteral("The address must be a web address (http or https)."));
        emit usableChanged(bUsable);
    });
}

CServiceBox::~CServiceBox()
{
    StopTest();
}

void CServiceBox::StopTest()
{
    m_worker.request_stop();
    if (m_worker.joinable())
        m_worker.join();
}

ServiceSettings CServiceBox::Settings() const
{
    ServiceSettings settings = m_settings;
    settings.baseAddress = m_pAddress->text().trimmed().toStdString();
    if (HasNewAccessCode())
        settings.accessCode = m_pAccessCode->text().toStdString();
    return settings;
}

bool CServiceBox::HasNewAccessCode() const
{
    return !m_pAccessCode->text().isEmpty();
}

bool CServiceBox::IsAddressUsable() const
{
    return WebAddressUrl(m_pAddress->text().trimmed()).isValid();
}

void CServiceBox::OnTest()
{
    StopTest();
    const ServiceSettings settings = Settings();
    // The button stays enabled while the service is asked: disabled, it would pass the focus on, and the
    // student would be taken away from the answer's place. Pressed again, it asks afresh.
    m_pAnswer->setText(QStringLiteral("Asking the book service\u2026"));
    m_pAnnouncer->Say(m_pAnswer->text());
    // The answer is handed over under a lock of the standard library and taken on the interface thread
    // through a queued signal. The box outlives the worker: it stops and joins it when it goes.
    m_worker = std::jthread([this, settings](std::stop_token stop) {
        CancelOnStop cancel(std::move(stop));
        DownloadLimits limits;
        limits.connectTimeout = std::chrono::milliseconds(10000);
        limits.totalTimeout = std::chrono::milliseconds(20000);
        const ServiceCheck check = CheckService(settings, cancel.Cancel(), limits);
        if (check.outcome == ServiceCheck::Outcome::Cancelled)
            return;
        {
            const std::lock_guard lock(m_mutex);
            m_strAnswer = ServiceCheckText(check, settings.baseAddress);
        }
        emit answered();
    });
}

void CServiceBox::TakeAnswer()
{
    std::string strAnswer;
    {
        const std::lock_guard lock(m_mutex);
        strAnswer = std::exchange(m_strAnswer, std::string());
    }
    m_pAnswer->setText(QString::fromStdString(strAnswer));
    m_pTest->setEnabled(IsAddressUsable());
    // The label is not where the focus is: its new text alone would go unheard.
    m_pAnnouncer->Say(m_pAnswer->text());
    emit tested();
}
