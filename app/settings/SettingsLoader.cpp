// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/settings/SettingsLoader.h"

#include "service/SettingsEnvironment.h"

#include <QSettings>

namespace folioquest {
namespace {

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
    settings.rememberPrices = ParseSwitch(strRemember).value_or(settings.rememberPrices);
    settings.priceRules = LoadPriceRules(stored);
    std::string strNotify;
    ReadStored(stored, kNotifyKey, strNotify);
    settings.notify = ParseSwitch(strNotify).value_or(settings.notify);
    return ApplyEnvironmentOverrides(std::move(settings));
}

namespace {

QString Key(std::string_view key)
{
    return QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size()));
}

} // namespace

PriceRules LoadPriceRules(const QSettings& stored)
{
    PriceRules rules;
    const QVariant conditions = stored.value(Key(kCountedConditionsKey));
    // The INI form reads "New,Used" as a list of two.
    const QString strConditions = conditions.toStringList().join(QLatin1Char(','));
    if (!strConditions.isEmpty())
        rules = ReadConditionsSetting(strConditions.toStdString(), rules).value_or(rules);
    for (const QString& strStore : stored.value(Key(kLeftOutStoresKey)).toStringList())
        if (!strStore.trimmed().isEmpty())
            rules.leftOutStores.push_back(strStore.trimmed().toStdString());
    return rules;
}

void StorePriceRules(QSettings& stored, const PriceRules& rules)
{
    stored.setValue(Key(kCountedConditionsKey), QString::fromStdString(ConditionsSetting(rules)));
    QStringList arrStores;
    for (const std::string& strStore : rules.leftOutStores)
        arrStores.append(QString::fromStdString(strStore));
    if (arrStores.isEmpty())
        stored.remove(Key(kLeftOutStoresKey));
    else
        stored.setValue(Key(kLeftOutStoresKey), arrStores);
}

} // namespace folioquest
