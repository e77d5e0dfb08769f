#pragma once
// The application's colours and shapes, one place for every view.
#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

class Theme : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QColor accent MEMBER m_accent CONSTANT)
    Q_PROPERTY(QColor secondary MEMBER m_secondary CONSTANT)
    Q_PROPERTY(QColor text MEMBER m_text CONSTANT)
    Q_PROPERTY(QColor subtleText MEMBER m_subtleText CONSTANT)
    Q_PROPERTY(QColor pageBackground MEMBER m_pageBackground CONSTANT)
    Q_PROPERTY(QColor surface MEMBER m_surface CONSTANT)
    Q_PROPERTY(QColor divider MEMBER m_divider CONSTANT)
    Q_PROPERTY(QColor error MEMBER m_error CONSTANT)
    Q_PROPERTY(QColor success MEMBER m_success CONSTANT)
    Q_PROPERTY(QColor accentShadow MEMBER m_accentShadow CONSTANT)
    // Point of sale: service employees, a branch's own price, the Resto and Retail modes.
    Q_PROPERTY(QColor employee MEMBER m_employee CONSTANT)
    Q_PROPERTY(QColor branchPrice MEMBER m_branchPrice CONSTANT)
    Q_PROPERTY(QColor resto MEMBER m_resto CONSTANT)
    Q_PROPERTY(QColor retail MEMBER m_retail CONSTANT)
    Q_PROPERTY(QColor placeholder MEMBER m_placeholder CONSTANT)
    Q_PROPERTY(QColor placeholderIcon MEMBER m_placeholderIcon CONSTANT)
    Q_PROPERTY(QColor shimmer MEMBER m_shimmer CONSTANT)
    Q_PROPERTY(QColor plainSnack MEMBER m_plainSnack CONSTANT)
    Q_PROPERTY(int cardRadius MEMBER m_cardRadius CONSTANT)
    Q_PROPERTY(QString fontFamily MEMBER m_fontFamily CONSTANT)
public:
    explicit Theme(QObject *parent = nullptr) : QObject(parent) {}

private:
    QColor m_accent{0xFF, 0x6D, 0x00};
    QColor m_secondary{0xFF, 0x91, 0x00};
    QColor m_text{0x1F, 0x29, 0x37};
    QColor m_subtleText{0x6B, 0x72, 0x80};
    QColor m_pageBackground{0xF8, 0xFA, 0xFC};
    QColor m_surface{0xFF, 0xFF, 0xFF};
    QColor m_divider{0xE5, 0xE7, 0xEB};
    QColor m_error{0xC6, 0x28, 0x28};   // red, shade 800
    QColor m_success{0x2E, 0x7D, 0x32}; // green, shade 800
    QColor m_accentShadow{0xFF, 0x6D, 0x00, 13}; // accent at 5 %
    QColor m_employee{0x7C, 0x3A, 0xED};
    QColor m_branchPrice{0xE6, 0x51, 0x00};
    QColor m_resto{0xEF, 0x6C, 0x00};
    QColor m_retail{0x15, 0x65, 0xC0};
    QColor m_placeholder{0xF5, 0xF5, 0xF5};     // grey 100
    QColor m_placeholderIcon{0xBD, 0xBD, 0xBD}; // grey 400
    QColor m_shimmer{0xEE, 0xEE, 0xEE};         // grey 200
    QColor m_plainSnack{0x32, 0x32, 0x32};
    int m_cardRadius = 16;
    QString m_fontFamily = QStringLiteral("Inter");
};
