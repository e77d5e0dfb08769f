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
    // attendance: presence, the face frame and the camera controls
    Q_PROPERTY(QColor present MEMBER m_present CONSTANT)
    Q_PROPERTY(QColor late MEMBER m_late CONSTANT)
    Q_PROPERTY(QColor alert MEMBER m_alert CONSTANT)
    Q_PROPERTY(QColor faceOk MEMBER m_faceOk CONSTANT)
    Q_PROPERTY(QColor faceScan MEMBER m_faceScan CONSTANT)
    Q_PROPERTY(QColor faceRegister MEMBER m_faceRegister CONSTANT)
    Q_PROPERTY(QColor faceBusy MEMBER m_faceBusy CONSTANT)
    Q_PROPERTY(QColor cameraVeil MEMBER m_cameraVeil CONSTANT)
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
    QColor m_present{0x10, 0xB9, 0x81};
    QColor m_late{0xFF, 0x91, 0x00};
    QColor m_alert{0xDC, 0x26, 0x26};
    QColor m_faceOk{0x34, 0xD3, 0x99};
    QColor m_faceScan{0x60, 0xA5, 0xFA};
    QColor m_faceRegister{0x3B, 0x82, 0xF6};
    QColor m_faceBusy{0xFB, 0xBF, 0x24};
    QColor m_cameraVeil{0, 0, 0, 89}; // black at 35 %
    int m_cardRadius = 16;
    QString m_fontFamily = QStringLiteral("Inter");
};
