#pragma once
// The owner's one-time authorisation PINs: choose a right, have the server generate a PIN for
// it, copy it for the cashier, follow the list and revoke active PINs. Nothing is stored here
// and no PIN is ever written to a log.
#include <QQmlParserStatus>
#include <QHash>
#include <QSet>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

#include "LatestOnly.h"
#include "OwnerPosRules.h"
#include "SessionScreen.h"
#include "UnsettledWrite.h"

class OwnerPosPinScreen : public SessionScreen, public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)

    // [{id, status, active, revoked, pinText, statusLabel, permissionName, creatorLine, detailLine}]
    // A PIN revoked here keeps its row as it was, greyed and "Dicabut", until the list is
    // reloaded by hand: the rows never move under the pointer that revoked one.
    Q_PROPERTY(QVariantList pins READ pinList NOTIFY pinsChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY loadingChanged)
    // A load that shows the spinner in place of the list: any but the reload after a revocation.
    Q_PROPERTY(bool listLoading READ listLoading NOTIFY loadingChanged)
    // The result card's PIN was revoked here: the card stays, greyed, with nothing to copy.
    Q_PROPERTY(bool generatedRevoked READ generatedRevoked NOTIFY generatedChanged)
    Q_PROPERTY(bool isGenerating READ isGenerating NOTIFY generatingChanged)
    // Empty when there is no result card.
    Q_PROPERTY(QString generatedPin READ generatedPin NOTIFY generatedChanged)
    Q_PROPERTY(QString selectedPermissionCode READ selectedPermissionCode WRITE setSelectedPermissionCode
                   NOTIFY permissionChanged)
    Q_PROPERTY(int selectedPermissionIndex READ selectedPermissionIndex NOTIFY permissionChanged)
    // [{code, name, desc, icon}]
    Q_PROPERTY(QVariantList permissionOptions READ permissionOptions CONSTANT)
    // The ids of the PINs being revoked: their revoke buttons wait for the answer.
    Q_PROPERTY(QVariantList revokingIds READ revokingIds NOTIFY revokingChanged)
    // What the list's place says instead of rows or above them: no PIN made yet, or that the list
    // could not be read (never "none" then); empty when the rows read say it all.
    Q_PROPERTY(QString listText READ listText NOTIFY listStateChanged)
    // A generation whose answer was lost, named with when it was asked, until a look settles it;
    // empty when none is kept.
    Q_PROPERTY(QString generationUnknownText READ generationUnknownText NOTIFY listStateChanged)
public:
    explicit OwnerPosPinScreen(QObject *parent = nullptr);

    QVariantList pinList() const;
    const QList<PinRow> &pins() const { return m_pins; }
    bool isLoading() const { return m_loading; }
    bool listLoading() const { return m_loading && !m_quietLoad; }
    bool generatedRevoked() const { return m_generatedRevoked; }
    bool isGenerating() const { return m_generating; }
    QString generatedPin() const { return m_generatedPin; }
    QString selectedPermissionCode() const { return m_code; }
    void setSelectedPermissionCode(const QString &code);
    int selectedPermissionIndex() const;
    QVariantList permissionOptions() const;
    QVariantList revokingIds() const;
    bool isRevoking(qint64 id) const { return m_revoking.contains(id); }
    // A generation whose answer was lost and that no list read since has settled.
    bool generationUnknown() const { return m_generation.active() && m_generation.unknown(); }
    // Said after a list that could not be read while a generation of unknown outcome is kept.
    QString unsettledGenerationText() const;
    QString listText() const;
    QString generationUnknownText() const;

    Q_INVOKABLE void fetchPins();
    Q_INVOKABLE void generatePin();
    Q_INVOKABLE void revokePin(qint64 id);
    // "Salin Kode PIN": the generated PIN onto the system clipboard.
    Q_INVOKABLE void copyGeneratedPin();
    Q_INVOKABLE QString getPermissionName(const QString &code) const { return ::getPermissionName(code); }

    void classBegin() override {}
    void componentComplete() override { start(); }
    void start();

signals:
    void pinsChanged();
    void loadingChanged();
    void generatingChanged();
    void generatedChanged();
    void permissionChanged();
    void revokingChanged();
    void listStateChanged();
    // Messages for the window's snack bar: red, green and orange.
    void errorShown(const QString &message);
    void successShown(const QString &message);
    void noticeShown(const QString &message);
    // A list load, generation or revocation has ended (tests wait on these).
    void pinsLoaded();
    void generationEnded();
    void revocationEnded();

private:
    // `quiet`: the reload after a revocation, which keeps the rows as shown.
    QCoro::Task<void> fetchTask(bool quiet);
    QCoro::Task<void> generateTask();
    QCoro::Task<void> revokeTask(qint64 id);
    QString token() const;
    void setLoading(bool v);
    void setGenerating(bool v);
    // A list read after a lost generation answer tells whether the PIN was made; either way the
    // attempt (and its key) is over.
    // The list read from `lookStart` on after a generation's answer was lost.
    void settleGeneration(const Clock::Moment &lookStart);
    // Whose a generation is: the owner's on this server, of no shift.
    WriteOwner generationOwner() const;
    // A generation an earlier page or run left unsettled, taken back with what it knew.
    void restoreGeneration();
    // "Permintaan <what> yang dikirim pukul HH:mm" of the kept generation.
    QString generationAsked() const;
    void setListFailed(bool failed);

    QList<PinRow> m_pins;
    bool m_loading = true;
    bool m_generating = false;
    bool m_started = false;
    QString m_generatedPin;
    QString m_code = QStringLiteral("pos.open_session");
    LatestOnly m_lists;
    // The generation last sent: its key is used again only while its outcome is unknown and no
    // list read has settled it.
    UnsettledWrite m_generation{QStringLiteral("pin_generate")};
    bool m_listRead = false; // a list was read on this page: the PINs known before a send
    bool m_listFailed = false; // the latest list read failed: the rows shown may not be the server's
    QString m_generationCode;
    QSet<qint64> m_idsBeforeGeneration;
    QSet<qint64> m_revoking;
    // The rows revoked from this page, as they were shown, until a reload by hand.
    QHash<qint64, PinRow> m_revokedHere;
    bool m_quietLoad = false;
    bool m_generatedRevoked = false;
};
