// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "SettingsLoader.h"

#include "service/SettingsEnvironment.h"

#include <QSettings>

namespace folioquest {
namespace {

// Builds the settings in layers: the defaults of ServiceSettings, then the stored values, then the
// environment. ReadStored leaves its target untouched when the key is missing or its text is
// empty, which is how a default survives the second layer.
void ReadStored(const QSettings& stored, std::string_view key, std::string& value)
{
    const QString text
        = stored.value(QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size()))).toString();
    if (!text.isEmpty())
        value = text.toStdString();
}

} // namespace

ServiceSettings LoadServiceSettings()
{
    const QSettings stored(QStringLiteral("Folioquest"), QStringLiteral("Folioquest"));
    return LoadServiceSettings(stored);
}

ServiceSettings LoadServiceSettings(const QSettings& stored)
{
    ServiceSettings settings;
    ReadStored(stored, kBaseAddressKey, settings.baseAddress);
    ReadStored(stored, kAccessCodeKey, settings.accessCode);
    ReadStored(stored, kSupportMailKey, settings.supportMail);
    std::string strRemember;
    ReadStored(stored, kRememberPricesKey, strRemember);
    // The switch is read as text first. Where ParseSwitch yields no value, the default stays.
    settings.rememberPrices = ParseSwitch(strRemember).value_or(settings.rememberPrices);
    // Last, so that the environment wins over the store.
    return ApplyEnvironmentOverrides(std::move(settings));
}

} // namespace folioquest
