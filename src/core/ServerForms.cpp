#include "ServerForms.h"

#include "Json.h"
#include "LocalStore.h"
#include "ServerAddress.h"

#include <QJsonDocument>

namespace {
// Facts kept under the older "sale_echoes:" were learnt from sales that could not tell the
// forms apart: they are not read.
const QString kFormsPrefix = QStringLiteral("sale_forms:");
} // namespace

QJsonObject ServerForms::load(const QString &server)
{
    if (server.isEmpty())
        return {};
    const auto text = LocalStore::instance().getString(kFormsPrefix + canonicalServer(server));
    return text ? json::parse(text->toUtf8()).toObject() : QJsonObject();
}

bool ServerForms::save(const QString &server, const QJsonObject &facts)
{
    const QString text = QString::fromUtf8(QJsonDocument(facts).toJson(QJsonDocument::Compact));
    return !server.isEmpty() && LocalStore::instance().setString(kFormsPrefix + canonicalServer(server), text);
}

QStringList ServerForms::keysKeptAtLogout(const LocalStore &store)
{
    return store.keysWithPrefix(kFormsPrefix);
}
