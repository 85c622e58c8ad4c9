#include "update/stateupdater.h"

#include "update/firmwareserver.h"
#include "update/updatergui.h"

StateUpdater::StateUpdater(UpdaterGUI *window, TallyvoxVariables *variables, QState *parent)
    : QState(parent)
    , m_window(window)
    , m_server(new FirmwareServer(variables, this))
{
    // The document is small: a minute is plenty, however slowly it trickles.
    m_server->setRequestTimeout(RequestTimeoutMs);
    connect(m_server, &FirmwareServer::updateInformationReceived, this,
            [this](const QByteArray &document) { deliver(document); });
    connect(m_server, &FirmwareServer::updateInformationFailed, this,
            [this] { deliver(QByteArray(), m_server->refusal()); });
}

void StateUpdater::setServerBase(const QString &base)
{
    m_server->setServerBase(base);
}

void StateUpdater::onEntry(QEvent *event)
{
    QState::onEntry(event);
    m_waiting = true;
    if (m_server->serverBase().isEmpty())
        deliver(QByteArray());
    else
        m_server->requestUpdateInformation();
}

void StateUpdater::onExit(QEvent *event)
{
    QState::onExit(event);
    // The user left: a late answer must not pop up an error.
    m_waiting = false;
}

void StateUpdater::deliver(const QByteArray &answer, const QString &refusal)
{
    if (!m_waiting)
        return;
    m_waiting = false;
    emit informationDelivered(answer, refusal);
    if (m_window)
        m_window->setReadyForInfo(answer, refusal);
}
