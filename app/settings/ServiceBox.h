// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The book service's part of Preferences: its address, its access code (typed hidden and never shown
// back: an empty box keeps the code there is) and "Test connection", which asks the service off the
// interface thread and says what it answered.
#include "service/ServiceSettings.h"

#include <QGroupBox>
#include <mutex>
#include <string>
#include <thread>

class CAnnouncer;
class QLabel;
class QLineEdit;
class QPushButton;

class CServiceBox : public QGroupBox
{
    Q_OBJECT

public:
    // settings: the ones in use (their code is used for a test while the code box is empty).
    CServiceBox(const folioquest::ServiceSettings& settings, QWidget* pParent);
    ~CServiceBox() override;

    // The settings as the box has them now.
    folioquest::ServiceSettings Settings() const;
    // Whether a new access code was typed.
    bool HasNewAccessCode() const;
    // Whether the address is one the program can use (http or https).
    bool IsAddressUsable() const;

    QLineEdit& AddressEdit() const { return *m_pAddress; }
    QLineEdit& AccessCodeEdit() const { return *m_pAccessCode; }
    QPushButton& TestButton() const { return *m_pTest; }
    QLabel& Answer() const { return *m_pAnswer; }

signals:
    // The address became usable or unusable.
    void usableChanged(bool bUsable);
    // A test has been answered (its text is in Answer()).
    void tested();
    // The worker has handed over an answer.
    void answered();

private:
    void OnTest();
    void StopTest();
    void TakeAnswer();

    folioquest::ServiceSettings m_settings;
    QLineEdit* m_pAddress = nullptr;
    QLineEdit* m_pAccessCode = nullptr;
    QPushButton* m_pTest = nullptr;
    QLabel* m_pAnswer = nullptr;
    CAnnouncer* m_pAnnouncer = nullptr;
    std::mutex m_mutex;
    std::string m_strAnswer; // handed over by the worker, under m_mutex
    std::jthread m_worker;
};
