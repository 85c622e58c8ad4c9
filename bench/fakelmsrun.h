#pragma once

#include "lms/canvasintegrator.h"
#include "lms/d2lintegrator.h"
#include "support/fakecanvas.h"
#include "support/faked2l.h"

#include <QStringList>

#include <memory>

// A fake Canvas or Desire2Learn on a server, and its connector signed in and
// pointed at url (the server's own, or a relay's before it), with at most
// inFlight score writes under way.
struct FakeLmsRun
{
    FakeLmsRun(bool canvasLms, FakeLmsServer *server, const QString &url, int inFlight)
    {
        if (canvasLms) {
            canvas = std::make_unique<FakeCanvas>(server);
            auto *c = new CanvasIntegrator;
            c->m_accessToken = canvas->token;
            connector.reset(c);
        } else {
            d2l = std::make_unique<FakeD2L>(server, D2LIntegrator::d2l_AppID, D2LIntegrator::d2l_AppKey);
            auto *d = new D2LIntegrator;
            d->m_d2lUserId = d2l->userId;
            d->m_d2lUserKey = d2l->userKey;
            connector.reset(d);
        }
        connector->m_lmsUrl = url;
        connector->setMaxScoreWritesInFlight(inFlight);
    }

    // The paths of the score writes the LMS carried out, in order.
    QStringList scoreWritePaths() const
    {
        QStringList paths;
        if (canvas) {
            for (const FakeCanvas::Write &write : canvas->scorePuts())
                paths << QString::fromUtf8(write.path);
        } else {
            for (const FakeD2L::Write &write : d2l->gradeValuePuts())
                paths << QString::fromUtf8(write.path);
        }
        return paths;
    }

    std::unique_ptr<FakeCanvas> canvas;
    std::unique_ptr<FakeD2L> d2l;
    std::unique_ptr<LMSIntegrator> connector;
};
