// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/settings/SettingsLoader.h"

#include "service/SettingsEnvironment.h"

#include <QFile>
#include <QSettings>

namespace folioquest {
namespace {

// Fills a ServiceSettings from a QSettings store and writes back what was chosen. Loading starts
// from the struct's defaults, replaces a value only where the store yields a usable one, and
// passes the result through ApplyEnvironmentOverrides last. An empty stored text counts as a
// missing one, so it cannot blank a default. The overloads that take no store open this user's
// through UserSettings and hand it on.
void ReadStored(const QSettings& stored, std::string_view key, std::string& value)
{
    const QString text
        = stored.value(QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size()))).toString();
    if (!text.isEmpty())
        value = text.toStdString();
}

QSettings UserSettings()
{
    // QSettings can be neither copied nor moved: the object is built straight in the caller's
    // place, which works only while this stays a single return expression.
    return QSettings(QStringLiteral("Folioquest"), QStringLiteral("Folioquest"));
}

} // namespace

ServiceSettings LoadServiceSettings()
{
    return LoadServiceSettings(UserSettings());
}

ServiceSettings LoadServiceSettings(const QSettings& stored)
{
    ServiceSettings settings;
    ReadStored(stored, kBaseAddressKey, settings.baseAddress);
    ReadStored(stored, kAccessCodeKey, settings.accessCode);
    ReadStored(stored, kSupportMailKey, settings.supportMail);
    std::string strRemember;
    ReadStored(stored, kRememberPricesKey, strRemember);
    // The default already in the field is the fallback when ParseSwitch yields no value; notify
    // below works the same way.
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
    // A stored plain string converts to a list of one, so both forms join back into the same
    // comma-separated text.
    const QVariant conditions = stored.value(Key(kCountedConditionsKey));
    // The INI form reads "New,Used" as a list of two.
    const QString strConditions = conditions.toStringList().join(QLatin1Char(','));
    // ReadConditionsSetting starts from the default rules, and value_or returns to them when it
    // cannot read the text.
    if (!strConditions.isEmpty())
        rules = ReadConditionsSetting(strConditions.toStdString(), rules).value_or(rules);
    // Blank entries are skipped and the others trimmed, so stray spaces around a comma do not
    // become part of a store's name.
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
    // With no store left out the key itself goes; merely skipping the write would bring the
    // earlier list back at the next load.
    if (arrStores.isEmpty())
        stored.remove(Key(kLeftOutStoresKey));
    else
        stored.setValue(Key(kLeftOutStoresKey), arrStores);
}

void StoreChosenSettings(
    QSettings& stored, const ServiceSettings& before, const ServiceSettings& chosen, bool bNewAccessCode)
{
    StorePriceRules(stored, chosen.priceRules);
    stored.setValue(Key(kNotifyKey), chosen.notify ? QStringLiteral("true") : QStringLiteral("false"));
    // The settings in use may carry an environment override. Writing the address only when it
    // differs keeps an untouched override from being stored as the user's own choice.
    if (chosen.baseAddress != before.baseAddress)
        stored.setValue(Key(kBaseAddressKey), QString::fromStdString(chosen.baseAddress));
    // The flag alone decides here, without a comparison: the code already stored stays as it is
    // unless a new one was typed.
    if (bNewAccessCode)
        stored.setValue(Key(kAccessCodeKey), QString::fromStdString(chosen.accessCode));
    // Writes the pending values out now, so that the file is there when its permissions are set.
    stored.sync();
    // The file holds the access code: only its owner may read it.
    if (bNewAccessCode && stored.format() == QSettings::NativeFormat && QFile::exists(stored.fileName()))
        QFile::setPermissions(stored.fileName(), QFile::ReadOwner | QFile::WriteOwner);
}

void StoreChosenSettings(const ServiceSettings& before, const ServiceSettings& chosen, bool bNewAccessCode)
{
    QSettings stored = UserSettings();
    StoreChosenSettings(stored, before, chosen, bNewAccessCode);
}

} // namespace folioquest
