/*
 * Holds the application's palette, card radius, font family and animation scale, and offers them
 * to QML as a singleton. The colours are plain members set by their initialisers and read through
 * CONSTANT properties, so QML does not watch them for changes. The animation scale is kept apart
 * from the object in a static, which lets C++ set it before QML makes the singleton. Several roles
 * share a colour, yet each has its own literal, so changing one leaves its twins as they were.
 */
#pragma once
// The application's colours and shapes, one place for every view.
#include <QColor>
#include <QList>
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
    // Table cards: occupied (light orange, orange border) and free (white, grey border, green).
    Q_PROPERTY(QColor tableBusy MEMBER m_tableBusy CONSTANT)
    Q_PROPERTY(QColor tableBusyBorder MEMBER m_tableBusyBorder CONSTANT)
    Q_PROPERTY(QColor tableFreeBorder MEMBER m_tableFreeBorder CONSTANT)
    Q_PROPERTY(QColor tableFree MEMBER m_tableFree CONSTANT)
    Q_PROPERTY(QColor placeholder MEMBER m_placeholder CONSTANT)
    Q_PROPERTY(QColor placeholderIcon MEMBER m_placeholderIcon CONSTANT)
    Q_PROPERTY(QColor shimmer MEMBER m_shimmer CONSTANT)
    Q_PROPERTY(QColor plainSnack MEMBER m_plainSnack CONSTANT)
    Q_PROPERTY(QColor accentWarm MEMBER m_accentWarm CONSTANT)   // the far end of accent gradients
    Q_PROPERTY(QColor accentLight MEMBER m_accentLight CONSTANT) // the second background glow
    Q_PROPERTY(QColor accentSoft MEMBER m_accentSoft CONSTANT)   // behind accent icons
    Q_PROPERTY(QColor onAccent MEMBER m_onAccent CONSTANT)       // text and icons on colour
    Q_PROPERTY(QColor strongText MEMBER m_strongText CONSTANT)
    Q_PROPERTY(QColor secondaryText MEMBER m_secondaryText CONSTANT)
    Q_PROPERTY(QColor hintText MEMBER m_hintText CONSTANT)       // placeholders, captions
    Q_PROPERTY(QColor fieldIcon MEMBER m_fieldIcon CONSTANT)
    Q_PROPERTY(QColor fieldBorder MEMBER m_fieldBorder CONSTANT)
    Q_PROPERTY(QColor border MEMBER m_border CONSTANT)
    Q_PROPERTY(QColor cardBorder MEMBER m_cardBorder CONSTANT)
    Q_PROPERTY(QColor mutedSurface MEMBER m_mutedSurface CONSTANT)
    Q_PROPERTY(QColor tileHover MEMBER m_tileHover CONSTANT)
    Q_PROPERTY(QColor keyCap MEMBER m_keyCap CONSTANT)
    Q_PROPERTY(QColor toastBackground MEMBER m_toastBackground CONSTANT)
    Q_PROPERTY(QColor scrim MEMBER m_scrim CONSTANT)             // behind modal dialogs
    Q_PROPERTY(QColor danger MEMBER m_danger CONSTANT)           // logout, destructive actions
    Q_PROPERTY(QColor cloudTone MEMBER m_cloudTone CONSTANT)     // the cloud server's badge
    Q_PROPERTY(QColor localTone MEMBER m_localTone CONSTANT)     // the local server's badge
    Q_PROPERTY(QColor transparent MEMBER m_transparent CONSTANT)
    // attendance: presence, the face frame and the camera controls
    Q_PROPERTY(QColor present MEMBER m_present CONSTANT)
    Q_PROPERTY(QColor late MEMBER m_late CONSTANT)
    Q_PROPERTY(QColor alert MEMBER m_alert CONSTANT)
    Q_PROPERTY(QColor faceOk MEMBER m_faceOk CONSTANT)
    Q_PROPERTY(QColor faceScan MEMBER m_faceScan CONSTANT)
    Q_PROPERTY(QColor faceRegister MEMBER m_faceRegister CONSTANT)
    Q_PROPERTY(QColor faceBusy MEMBER m_faceBusy CONSTANT)
    Q_PROPERTY(QColor cameraVeil MEMBER m_cameraVeil CONSTANT)
    Q_PROPERTY(QColor hubGreen MEMBER m_hubGreen CONSTANT)
    Q_PROPERTY(QColor blueGrey MEMBER m_blueGrey CONSTANT)
    Q_PROPERTY(QColor stockOut MEMBER m_stockOut CONSTANT)
    Q_PROPERTY(QColor stockLow MEMBER m_stockLow CONSTANT)
    Q_PROPERTY(QColor positive MEMBER m_positive CONSTANT)
    Q_PROPERTY(QColor listBackground MEMBER m_listBackground CONSTANT)
    Q_PROPERTY(int cardRadius MEMBER m_cardRadius CONSTANT)
    // The owner console's figure colours.
    Q_PROPERTY(QColor rising MEMBER m_rising CONSTANT)
    Q_PROPERTY(QColor falling MEMBER m_falling CONSTANT)
    Q_PROPERTY(QColor info MEMBER m_info CONSTANT)
    Q_PROPERTY(QColor warning MEMBER m_warning CONSTANT)
    Q_PROPERTY(QColor gold MEMBER m_gold CONSTANT)
    Q_PROPERTY(QColor violet MEMBER m_violet CONSTANT)
    Q_PROPERTY(QColor lightRed MEMBER m_lightRed CONSTANT)
    Q_PROPERTY(QColor track MEMBER m_track CONSTANT)
    // Report placeholders and the rank badges (text, then background): gold, silver, bronze, rest.
    Q_PROPERTY(QColor skeleton MEMBER m_skeleton CONSTANT)
    Q_PROPERTY(QColor skeletonLight MEMBER m_skeletonLight CONSTANT)
    Q_PROPERTY(QList<QColor> rankColours MEMBER m_rankColours CONSTANT)
    Q_PROPERTY(QColor darkPanel MEMBER m_darkPanel CONSTANT)
    Q_PROPERTY(QColor darkSurface MEMBER m_darkSurface CONSTANT)
    Q_PROPERTY(QColor darkestPanel MEMBER m_darkestPanel CONSTANT) // the far end of dark gradients
    Q_PROPERTY(QColor payrollTone MEMBER m_payrollTone CONSTANT)   // the payroll report's avatars
    // The kasbon summary cards' gradients.
    Q_PROPERTY(QColor debtFrom MEMBER m_debtFrom CONSTANT)
    Q_PROPERTY(QColor debtTo MEMBER m_debtTo CONSTANT)
    Q_PROPERTY(QColor navyFrom MEMBER m_navyFrom CONSTANT)
    Q_PROPERTY(QColor navyTo MEMBER m_navyTo CONSTANT)
    Q_PROPERTY(QColor repaidFrom MEMBER m_repaidFrom CONSTANT)
    Q_PROPERTY(QColor repaidTo MEMBER m_repaidTo CONSTANT)
    // The owner's receipt card and its ink; an expense amount.
    Q_PROPERTY(QColor receiptPaper MEMBER m_receiptPaper CONSTANT)
    Q_PROPERTY(QColor ink MEMBER m_ink CONSTANT)
    Q_PROPERTY(QColor expenseRed MEMBER m_expenseRed CONSTANT)
    Q_PROPERTY(QString fontFamily MEMBER m_fontFamily CONSTANT)
    // Multiplies every finite animation's duration: 1 for people, 0 in UI tests, which then wait
    // on states instead of on the clock.
    Q_PROPERTY(qreal motion READ motion CONSTANT)
public:
    // The defaulted parent makes this a default constructor, which the QML engine needs to create
    // the singleton by itself.
    explicit Theme(QObject *parent = nullptr) : QObject(parent) {}

    // The property is CONSTANT, so a binding that has read the scale is not told of a later
    // change. That is why setMotion has to come first.
    static qreal motion() { return motionScale(); }
    // Set before the first view is made.
    static void setMotion(qreal scale) { motionScale() = scale; }

    // `colour` at the given opacity (0 to 1), for tints and glows.
    Q_INVOKABLE static QColor withAlpha(const QColor &colour, qreal alpha)
    {
        // Works on a copy, so a palette colour passed in keeps its own value. The new opacity
        // replaces the old one and is not multiplied with it: cameraVeil at 0.5 becomes black at
        // 50 %, not at 17 %.
        QColor c = colour;
        // In Qt 6 setAlphaF takes a float while qreal is normally a double, so the narrowing is
        // written out.
        c.setAlphaF(float(alpha));
        return c;
    }

private:
    // Returns a reference so that motion() reads and setMotion() writes the same value. Being a
    // static inside an inline function, it is one value for the whole program and needs no
    // definition in a source file.
    static qreal &motionScale()
    {
        // At 1 durations stay as written; at 0.5 an animation of 200 ms would take 100.
        static qreal scale = 1;
        return scale;
    }

    // Three values are red, green and blue, with alpha left at 255, fully opaque. Where there is a
    // fourth it is the alpha from 0 to 255, so a percentage has to be converted first.
    QColor m_accent{0xFF, 0x6D, 0x00};
    QColor m_secondary{0xFF, 0x91, 0x00};
    QColor m_text{0x1F, 0x29, 0x37};
    QColor m_subtleText{0x6B, 0x72, 0x80};
    QColor m_pageBackground{0xF8, 0xFA, 0xFC};
    QColor m_surface{0xFF, 0xFF, 0xFF};
    QColor m_divider{0xE5, 0xE7, 0xEB};
    QColor m_error{0xC6, 0x28, 0x28};   // red, shade 800
    QColor m_success{0x2E, 0x7D, 0x32}; // green, shade 800
    // Repeats the red, green and blue of m_accent, so a new accent has to be entered here too. The
    // alpha is 0.05 * 255 = 12.75, rounded to 13.
    QColor m_accentShadow{0xFF, 0x6D, 0x00, 13}; // accent at 5 %
    QColor m_employee{0x7C, 0x3A, 0xED};
    QColor m_branchPrice{0xE6, 0x51, 0x00};
    QColor m_resto{0xEF, 0x6C, 0x00};
    QColor m_retail{0x15, 0x65, 0xC0};
    QColor m_tableBusy{0xFF, 0xF8, 0xF2};
    QColor m_tableBusyBorder{0xFF, 0xD4, 0xB2};
    QColor m_tableFreeBorder{0xE2, 0xE8, 0xF0};
    QColor m_tableFree{0x43, 0xA0, 0x47};
    QColor m_placeholder{0xF5, 0xF5, 0xF5};     // grey 100
    QColor m_placeholderIcon{0xBD, 0xBD, 0xBD}; // grey 400
    QColor m_shimmer{0xEE, 0xEE, 0xEE};         // grey 200
    // The same dark grey as m_toastBackground.
    QColor m_plainSnack{0x32, 0x32, 0x32};
    QColor m_accentWarm{0xFF, 0x8F, 0x00};
    QColor m_accentLight{0xFF, 0xB7, 0x4D};
    QColor m_accentSoft{0xFF, 0xF3, 0xEA};
    // Equal to m_surface today, but a different role: a darker surface must not darken the text
    // that lies on colour.
    QColor m_onAccent{0xFF, 0xFF, 0xFF};
    QColor m_strongText{0x37, 0x41, 0x51};
    QColor m_secondaryText{0x4B, 0x55, 0x63};
    QColor m_hintText{0x9C, 0xA3, 0xAF};
    QColor m_fieldIcon{0x94, 0xA3, 0xB8};
    // The same value as m_tableFreeBorder and m_skeleton; change the three together if they are to
    // keep matching.
    QColor m_fieldBorder{0xE2, 0xE8, 0xF0};
    QColor m_border{0xD1, 0xD5, 0xDB};
    QColor m_cardBorder{0xEE, 0xF1, 0xF5};
    QColor m_mutedSurface{0xF3, 0xF4, 0xF6};
    QColor m_tileHover{0xEE, 0xF2, 0xF6};
    QColor m_keyCap{0x18, 0x2D, 0x52};
    QColor m_toastBackground{0x32, 0x32, 0x32};
    // The fractions times 255: 15.3, 22.95 and 40.8 round to 0x0F, 0x17 and 0x29, and 0.45 gives
    // 114.75, so 115. The blue is one step below that of m_darkestPanel, so the two are not
    // interchangeable.
    QColor m_scrim{0x0F, 0x17, 0x29, 115}; // 0.06, 0.09, 0.16 at 45 %
    QColor m_danger{0xEF, 0x44, 0x44};
    QColor m_cloudTone{0x3B, 0x82, 0xF6};
    QColor m_localTone{0x10, 0xB9, 0x81};
    // Qt::transparent is black with alpha 0, so withAlpha on it gives a shade of black and not a
    // tint.
    QColor m_transparent{Qt::transparent};
    // One green serves four roles: this one, m_localTone, m_positive and m_rising.
    QColor m_present{0x10, 0xB9, 0x81};
    // Matches m_secondary, the lighter orange, and not m_accent.
    QColor m_late{0xFF, 0x91, 0x00};
    QColor m_alert{0xDC, 0x26, 0x26};
    QColor m_faceOk{0x34, 0xD3, 0x99};
    QColor m_faceScan{0x60, 0xA5, 0xFA};
    // The same blue as m_cloudTone and m_info.
    QColor m_faceRegister{0x3B, 0x82, 0xF6};
    QColor m_faceBusy{0xFB, 0xBF, 0x24};
    // 0.35 * 255 = 89.25, rounded to 89.
    QColor m_cameraVeil{0, 0, 0, 89}; // black at 35 %
    QColor m_hubGreen{0x1B, 0x4D, 0x35};  // the cashier hub's dark green
    QColor m_blueGrey{0x60, 0x7D, 0x8B};
    QColor m_stockOut{0xD3, 0x2F, 0x2F};  // red, shade 700
    QColor m_stockLow{0xF5, 0x7C, 0x00};  // orange, shade 700
    QColor m_positive{0x10, 0xB9, 0x81};
    QColor m_listBackground{0xFA, 0xFA, 0xFA}; // grey, shade 50
    int m_cardRadius = 16;
    QColor m_rising{0x10, 0xB9, 0x81};
    // The same red as m_danger; m_error and m_alert are darker reds.
    QColor m_falling{0xEF, 0x44, 0x44};
    QColor m_info{0x3B, 0x82, 0xF6};
    QColor m_warning{0xF5, 0x9E, 0x0B};
    QColor m_gold{0xFF, 0xD7, 0x00};
    QColor m_violet{0x8B, 0x5C, 0xF6};
    QColor m_lightRed{0xFC, 0xA5, 0xA5};
    QColor m_track{0xF1, 0xF5, 0xF9};
    QColor m_skeleton{0xE2, 0xE8, 0xF0};
    // Equal to m_pageBackground, so a placeholder in this tone does not stand out when it lies
    // directly on the page.
    QColor m_skeletonLight{0xF8, 0xFA, 0xFC};
    // A flat list of pairs: rank n, counted from 0, has its text at 2n and its background at 2n +
    // 1. Bronze is n = 2, so entries 4 and 5. The last pair stands for the ranks after it, so n
    // has to be capped at 3 or the index runs past the eight entries.
    QList<QColor> m_rankColours{QColor(0xD9, 0x77, 0x06), QColor(0xFE, 0xF3, 0xC7), QColor(0x64, 0x74, 0x8B),
                                QColor(0xF1, 0xF5, 0xF9), QColor(0xC2, 0x41, 0x0C), QColor(0xFF, 0xED, 0xD5),
                                QColor(0x94, 0xA3, 0xB8), QColor(0xF8, 0xFA, 0xFC)};
    // The three dark tones go from m_darkestPanel through this one to m_darkSurface, the lightest.
    QColor m_darkPanel{0x1E, 0x29, 0x3B};
    QColor m_darkSurface{0x33, 0x41, 0x55};
    QColor m_darkestPanel{0x0F, 0x17, 0x2A};
    QColor m_payrollTone{0xEA, 0x58, 0x0C};
    // In each of the three gradient pairs the From colour is the darker end.
    QColor m_debtFrom{0xBE, 0x1E, 0x2D};
    QColor m_debtTo{0xE5, 0x39, 0x35};
    QColor m_navyFrom{0x18, 0x2D, 0x52};
    QColor m_navyTo{0x2D, 0x4A, 0x7A};
    QColor m_repaidFrom{0x06, 0x4E, 0x3B};
    QColor m_repaidTo{0x05, 0x96, 0x69};
    QColor m_receiptPaper{0xFF, 0xFD, 0xF6};
    QColor m_ink{0x00, 0x00, 0x00};
    QColor m_expenseRed{0xF8, 0x71, 0x71};
    // Only a name, which loads nothing: if no font of this family is installed or registered, Qt
    // picks a substitute.
    QString m_fontFamily = QStringLiteral("Inter");
};
