/*
 * Starts xdg-open for one address without waiting for it and reports failure by signal: at once
 * for an invalid address, otherwise from the process's own signals. Each call makes its own
 * process object, which may outlive the opener, so the handlers test a guarded pointer before they
 * emit.
 */
#include "platform/xdglinkopener.h"

#include <QPointer>
#include <QProcess>

XdgLinkOpener::XdgLinkOpener(QObject *parent)
    : QObject(parent)
{
}

void XdgLinkOpener::open(const QUrl &url)
{
    if (!url.isValid()) {
        emit failed(url, QStringLiteral("not a valid address"));
        return;
    }
    // Without a parent, so that neither this object nor the application's
    // end kills it; it deletes itself once xdg-open has ended.
    auto *process = new QProcess;
    QPointer<XdgLinkOpener> self(this);
    // A process that failed to start never emits finished, so this handler must report and delete.
    // A crash does emit it, and is left to the handler below.
    connect(process, &QProcess::errorOccurred, process, [self, process, url](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        if (self)
            emit self->failed(url, QStringLiteral("xdg-open could not be started: %1").arg(process->errorString()));
        process->deleteLater();
    });
    connect(process, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), process,
            [self, process, url](int code, QProcess::ExitStatus status) {
                if (self && (status != QProcess::NormalExit || code != 0))
                    emit self->failed(url, QStringLiteral("xdg-open ended with code %1").arg(code));
                process->deleteLater();
            });
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    process->start(QStringLiteral("xdg-open"), {url.toString(QUrl::FullyEncoded)});
}
