// The jukebox as the separate coin-op controller program sees it: a client of the running
// jukebox's objects on the session bus. It finds them the way the automation objects are chained
// (/VJCOM's "REVeziriv" gives the jukebox object, whose "CreditsInterface" gives the credits
// object) and follows their PropertiesChanged signals for the credit count and credit mode.
// Calls block for at most a few seconds. UI thread; owned by the controller through the
// shared pointer its ObtainJukebox hands out.
#pragma once

#include "coinop/coin_op_jukebox.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QString>
#include <QVariantMap>

class TcoinOpDBusJukebox : public QObject, public IcoinOpJukebox {
    Q_OBJECT
public:
    static constexpr int kCallTimeoutMs = 5000;

    // Connects to the jukebox's service on the bus; throws EvjError when the service or its
    // objects are not there.
    TcoinOpDBusJukebox(const QDBusConnection& bus, const QString& service);
    ~TcoinOpDBusJukebox() override;

    bool Ready() override;
    void RunCommand(const QString& command, int number) override;
    void IncCredits() override;
    void DecCredits() override;
    void AddCredits(int credits) override;
    void ClearCredits() override;
    void EnablePartyPlay() override;
    void DisablePartyPlay() override;
    void EnableCreditMode() override;
    void DisableCreditMode() override;
    int Credits() override;
    bool CreditMode() override;
    std::uint64_t WindowHandle() override;
    TpaidCreditsResult AddPaidCredits(int credits, std::int64_t awardNumber) override;
    std::int64_t LastPaidAward() override;

    // Asks the jukebox to bring its window to the front.
    void RaiseJukeboxWindow();

    const QString& JukeboxPath() const noexcept { return FJukeboxPath; }
    const QString& CreditsPath() const noexcept { return FCreditsPath; }

private Q_SLOTS:
    void PropertiesChanged(const QString& interface, const QVariantMap& changed,
                           const QStringList& invalidated);

private:
    // A call that must arrive: a failure to reach the jukebox throws EvjError. The jukebox's own
    // refusal of a command (an error under its name) is no lost connection: it is logged.
    QDBusMessage Call(const QString& path, const QString& interface, const QString& method,
                      const QList<QVariant>& args = {});
    QVariant Property(const QString& path, const QString& interface, const QString& name);

    QDBusConnection FBus;
    QString FService;
    QString FJukeboxPath;
    QString FCreditsPath;
    bool FLastMode = false;
};
