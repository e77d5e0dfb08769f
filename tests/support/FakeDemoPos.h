#pragma once
// The point of sale's demo data: products with pictures and services, members, employees; and
// a large generated catalog for benchmarks.
#include <QByteArray>
#include <QJsonArray>
#include <QString>

class FakeBusinessServer;

namespace FakeDemoPos {
// A small PNG of one colour.
QByteArray picturePng(const QString &colour);
// `count` products in 12 categories, some with variants and add-ons, shaped like the server's.
QJsonArray largeCatalog(int count);
}
