/*
 * Carries out each request to the web voting service as one blocking SOAP exchange through the
 * generated gSOAP proxy. A request method picks the channel of its thread, locks it,
 * base64-encodes its own arguments into locals, points the request at them and hands the proxy
 * call to Impl::run, which sets up TLS, makes the call and copies the result text out. The text is
 * then decoded for the caller. Email and password are sent exactly as passed in, with no encoding
 * here. Failure is reported in different ways: false, an empty string, kNetworkError, or an
 * exception from GetUnivMAC.
 */
#include "webvoting/protocolwebclickermobivoxtest.h"

#include "WebVotingServiceMobivoxTestServiceSoapProxy.h"

#include "session/sessionsparameters.h"
#include "base/webservercourse.h"
#include "session/ivotesessionmutators.h"
#include "webvoting/base64.h"
#include "webvoting/registerinstrparameters.h"
#include "webvoting/webclickerexception.h"
#include "webvoting/webservicebinding.h"
#include "webvoting/webvotingpayloads.h"

#include <QtGlobal>

#include <csignal>
#include <mutex>
#include <thread>

namespace ws = WebVotingServiceMobivoxTest;

namespace {

// Returned in place of a reply by getRegisteredForWebClickerId and fetchCourseList, so their
// callers have to compare the text to notice a failure.
const char* const kNetworkError = "Network error";

// At namespace scope because the OpenSSL set-up it guards is per process: both channels of every
// adapter share it.
std::once_flag sslInitOnce;

} // namespace

// One SOAP context with its own lock: the adapter has one for the thread that
// made it (the GUI thread) and one for every other thread (the vote collector,
// the connection watchdog), so a GUI call never waits behind a slow fetch.
struct ProtocolWebClickerMobivoxTest::Impl
{
    std::mutex mutex; // held for each whole exchange on this context
    struct soap context;
    // Works on the context above without owning it, so it has to be destroyed before the context
    // is closed down.
    std::unique_ptr<ws::ServiceSoapProxy> proxy;
    // run gives the context raw pointers into user and password, so both strings live beside it
    // and must not change during an exchange.
    std::string user = WebServiceBinding::kBasicUser;
    std::string password = WebServiceBinding::kBasicPassword;
    std::string endpoint;
    std::string caFile;
    // Describes the most recent exchange: set by each failure and emptied by a success.
    std::string lastFault;
    // The failure last written to the log; cleared by a success, so an
    // unreachable service is logged once per outage, not once per call.
    std::string loggedFault;
    // contextTried says that set-up was attempted, contextReady that it worked. Tried but not
    // ready is a lasting state of this channel.
    bool contextReady = false;
    bool contextTried = false;
    // Kept apart from lastFault because set-up is attempted once, yet each later exchange has to
    // report why it failed.
    std::string tlsFault;

    // Reading the system's CA store takes tens of milliseconds, so it is done
    // at the first exchange on this context (on the thread making it), not
    // while the application starts. Called with mutex held.
    bool prepareTls()
    {
        // Later calls get the first outcome back. A failed set-up is not repeated, so a CA file
        // corrected afterwards takes effect only with a new adapter.
        if (contextTried)
            return contextReady;
        contextTried = true;
        // Verify the server against the system's CA store (and the extra CA
        // file if given) and check that the certificate names the host.
        const int rc = soap_ssl_client_context(&context,
                                               SOAP_SSL_REQUIRE_SERVER_AUTHENTICATION | SOAP_TLSv1_2 | SOAP_TLSv1_3,
                                               nullptr, nullptr, caFile.empty() ? nullptr : caFile.c_str(), nullptr,
                                               nullptr);
        if (rc != SOAP_OK) {
            char buffer[1024];
            soap_sprint_fault(&context, buffer, sizeof buffer);
            tlsFault = buffer;
        } else {
            contextReady = true;
        }
        return contextReady;
    }

    // Stores every failure but logs only a change of text. For the run A, A, B, A the log gets A,
    // B, A: the second A equals loggedFault, while the last one is compared with B.
    void fail(const std::string& text)
    {
        lastFault = text;
        if (text == loggedFault)
            return;
        loggedFault = text;
        qWarning("Web voting service: %s", text.c_str());
    }

    // A null endpoint makes the generated proxy use the address built into it. Otherwise the
    // pointer refers to the member string, which stays unchanged after setUp.
    const char* endpointOrFixed() const { return endpoint.empty() ? nullptr : endpoint.c_str(); }

    // Runs one exchange; on success copies the result element's text to out.
    // Called with mutex held.
    template <typename Response, typename Invoke>
    bool run(Invoke invoke, Response& response, std::string* Response::*result, std::string& out)
    {
        // Emptied first, so that no failure path leaves an earlier text in out.
        out.clear();
        if (!prepareTls()) {
            fail(tlsFault.empty() ? std::string("TLS client context could not be set up") : tlsFault);
            return false;
        }
        // The runtime keeps pointers to these; they are set afresh before every call.
        context.userid = user.c_str();
        context.passwd = password.c_str();
        // The callable makes the proxy call and fills the same response object that is examined
        // below, so it must capture that object by reference.
        const int rc = invoke();
        bool ok = false;
        if (rc == SOAP_OK && context.error == SOAP_OK) {
            // The result is a pointer to member, which lets one template serve every response
            // type. A null pointer means the element was absent, which is a failure; an element
            // that is present but empty is a success with empty text.
            if (response.*result) {
                // Copied because the string belongs to the context and is freed by the clean-up
                // below. Callers must use out and not touch the response's pointers after run
                // returns.
                out = *(response.*result);
                ok = true;
                lastFault.clear();
                loggedFault.clear();
            } else {
                fail("The reply holds no result element");
            }
        } else {
            char buffer[1024];
            // The report is written before the clean-up, which releases the fault data it is made
            // from. Longer reports are cut to fit the buffer.
            soap_sprint_fault(&context, buffer, sizeof buffer);
            fail(buffer);
        }
        // Runs after success and failure alike, so memory does not pile up over repeated polling.
        // Managed C++ objects go first, then the remaining data; the context itself stays usable
        // for the next exchange.
        soap_destroy(&context);
        soap_end(&context);
        return ok;
    }

    // The runtime's fault string of the last failure, or a fixed text when it has none.
    std::string faultString()
    {
        // Call with mutex still held, before another exchange replaces the error. A reply without
        // a result element leaves the error at SOAP_OK, and that case gets the fixed text.
        const char* text = context.error != SOAP_OK ? soap_fault_string(&context) : nullptr;
        return text && *text ? std::string(text) : std::string("The web voting service gave no result");
    }
};

ProtocolWebClickerMobivoxTest::ProtocolWebClickerMobivoxTest()
    : ProtocolWebClickerMobivoxTest(Options())
{
}

// The constructing thread becomes the foreground side for good, so build the adapter on the GUI
// thread. No context is made here; channel does that later.
ProtocolWebClickerMobivoxTest::ProtocolWebClickerMobivoxTest(const Options& options)
    : options_(options)
    , ownerThread_(std::this_thread::get_id())
{
    // A peer that closes the socket mid-write must not end the process.
    std::signal(SIGPIPE, SIG_IGN);
}

// Fills a channel that no other thread can reach yet, as channel calls it inside call_once, so it
// takes no lock.
void ProtocolWebClickerMobivoxTest::setUp(Impl& channel, const Options& options)
{
    Impl* const d = &channel;
    // Initialising resets the context's settings, so it has to come before the time-outs and
    // limits below.
    soap_init1(&d->context, SOAP_IO_DEFAULT);
    d->endpoint = options.endpoint;
    d->caFile = options.extraCaFile;
    d->proxy.reset(new ws::ServiceSoapProxy(&d->context));


    // gSOAP takes 0 as no time-out and a negative number as microseconds, so both are replaced: 0
    // and -5 each become 2 seconds, while 10 stays 10.
    const int timeout = options.timeoutSeconds > 0 ? options.timeoutSeconds : 2;
    d->context.connect_timeout = timeout;
    d->context.send_timeout = timeout;
    d->context.recv_timeout = timeout;
    d->context.accept_timeout = timeout;
    // Bounds a server that trickles its reply, so no caller waits for minutes.
    d->context.transfer_timeout = timeout;
    // The runtime counts a reply as it reads it and stops at this.
    d->context.recv_maxlength = options.maxReplyBytes;
#ifdef MSG_NOSIGNAL
    // Asks for no SIGPIPE on each send. Platforms without this flag depend on the signal setting
    // made in the constructor.
    d->context.socket_flags = MSG_NOSIGNAL;
#endif
}

ProtocolWebClickerMobivoxTest::Impl* ProtocolWebClickerMobivoxTest::channel() const
{
    // Every thread other than the owner shares the background channel, so the vote collector and
    // the watchdog can wait for each other but not hold up the GUI.
    const bool foreground = std::this_thread::get_id() == ownerThread_;
    // Only a reference is taken here. The pointer may be read once call_once has returned, not
    // before, because another thread may still be setting it.
    std::unique_ptr<Impl>& channel = foreground ? foreground_ : background_;
    // A context is made at its side's first exchange: the first one seeds
    // OpenSSL's random generator, work the application's start need not wait for.
    std::call_once(foreground ? foregroundMade_ : backgroundMade_, [this, &channel] {
        // Both sides may make theirs at once; the runtime's own "done" flag
        // is not safe between threads.
        std::call_once(sslInitOnce, [] { soap_ssl_init(); });
        // call_once makes the finished channel visible to each thread that passes it, so the read
        // below needs no lock. If an exception escapes, the flag stays unset and the next call
        // builds the channel again.
        channel.reset(new Impl);
        setUp(*channel, options_);
    });
    return channel.get();
}

ProtocolWebClickerMobivoxTest::~ProtocolWebClickerMobivoxTest()
{
    for (Impl* d : {foreground_.get(), background_.get()}) {
        // A side that was never used has no context to close.
        if (!d)
            continue;
        // Waits for an exchange still in progress. It cannot hold off a call that starts later, so
        // other threads must have stopped using the adapter before it is destroyed.
        std::lock_guard<std::mutex> lock(d->mutex);
        // The proxy refers to the context, so it goes first. The context's data is then released,
        // and soap_done closes the context last.
        d->proxy.reset();
        soap_destroy(&d->context);
        soap_end(&d->context);
        soap_done(&d->context);
    }
}

// Ask from the thread whose call failed: the GUI side and the background side keep separate texts.
// Background threads share one, so another thread's exchange may have replaced it in between.
// Empty after a success.
std::string ProtocolWebClickerMobivoxTest::lastFault() const
{
    Impl* const d = channel();
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->lastFault;
}

bool ProtocolWebClickerMobivoxTest::pingWS()
{
    Impl* const d = channel();
    std::lock_guard<std::mutex> lock(d->mutex);
    ws::_ns__PingWS request;
    ws::_ns__PingWSResponse response;
    std::string text;
    // Any reply with a result element counts as true; its text is fetched but not examined.
    return d->run([&] { return d->proxy->PingWS(d->endpointOrFixed(), nullptr, &request, response); },
                  response, &ws::_ns__PingWSResponse::PingWSResult, text);
}

bool ProtocolWebClickerMobivoxTest::pingDB()
{
    Impl* const d = channel();
    std::lock_guard<std::mutex> lock(d->mutex);
    ws::_ns__PingDB request;
    ws::_ns__PingDBResponse response;
    std::string text;
    // Judged as in pingWS, by the presence of the result element and not by what it says.
    return d->run([&] { return d->proxy->PingDB(d->endpointOrFixed(), nullptr, &request, response); },
                  response, &ws::_ns__PingDBResponse::PingDBResult, text);
}

std::string ProtocolWebClickerMobivoxTest::getRegisteredForWebClickerId(const std::string& webClickerId)
{
    Impl* const d = channel();
    std::lock_guard<std::mutex> lock(d->mutex);
    // The request stores only a pointer, so the encoded text needs a named local that lives until
    // run has returned.
    std::string id = base64_Sencode(webClickerId);
    ws::_ns__GetRegisteredForClickerMAC request;
    request.pVarClickerID = &id;
    ws::_ns__GetRegisteredForClickerMACResponse response;
    std::string text;
    if (!d->run([&] { return d->proxy->GetRegisteredForClickerMAC(d->endpointOrFixed(), nullptr, &request, response); },
                response, &ws::_ns__GetRegisteredForClickerMACResponse::GetRegisteredForClickerMACResult, text))
        return kNetworkError;
    return base64_decode(text);
}

std::string ProtocolWebClickerMobivoxTest::GetUnivMAC(const std::string& zip)
{
    Impl* const d = channel();
    // A unique_lock, because the failure path below releases it by hand before throwing.
    std::unique_lock<std::mutex> lock(d->mutex);
    std::string code = base64_Sencode(zip);
    ws::_ns__GetUnivMAC request;
    request.pVarZipCode = &code;
    ws::_ns__GetUnivMACResponse response;
    std::string text;
    if (!d->run([&] { return d->proxy->GetUnivMAC(d->endpointOrFixed(), nullptr, &request, response); },
                response, &ws::_ns__GetUnivMACResponse::GetUnivMACResult, text)) {
        // Read under the lock, since the next exchange on this context would overwrite the error.
        // The copy then outlives the unlock and goes into the exception.
        const std::string fault = d->faultString();
        lock.unlock();
        throw WebClickerException(fault);
    }
    return base64_decode(text);
}

std::string ProtocolWebClickerMobivoxTest::fetchCourseList(std::string& email, std::string& password)
{
    Impl* const d = channel();
    std::lock_guard<std::mutex> lock(d->mutex);
    ws::_ns__FetchCourseDetailsMAC request;
    // Passed by address without a copy, so the caller's strings must not change until the call
    // returns.
    request.pVarInstEmail = &email;
    request.pVarInstPwd = &password;
    ws::_ns__FetchCourseDetailsMACResponse response;
    std::string text;
    if (!d->run([&] { return d->proxy->FetchCourseDetailsMAC(d->endpointOrFixed(), nullptr, &request, response); },
                response, &ws::_ns__FetchCourseDetailsMACResponse::FetchCourseDetailsMACResult, text))
        return kNetworkError;
    return base64_decode(text);
}

// An empty return means a failed exchange or an empty reply; lastFault tells them apart, being
// empty after a success.
std::string ProtocolWebClickerMobivoxTest::startSession(const WebServerCourse& course, std::string& email,
                                                        std::string& password)
{
    Impl* const d = channel();
    std::lock_guard<std::mutex> lock(d->mutex);
    std::string detail = base64_Sencode(WebVotingPayloads::courseDetail(course));
    ws::_ns__StartSessionMAC request;
    request.pVarInstEmail = &email;
    request.pVarInstPwd = &password;
    request.pVarCourseDtl = &detail;
    ws::_ns__StartSessionMACResponse response;
    std::string text;
    if (!d->run([&] { return d->proxy->StartSessionMAC(d->endpointOrFixed(), nullptr, &request, response); },
                response, &ws::_ns__StartSessionMACResponse::StartSessionMACResult, text))
        return std::string();
    return base64_decode(text);
}

std::string ProtocolWebClickerMobivoxTest::closeSession(const WebServerCourse& course, std::string& email,
                                                        std::string& password)
{
    Impl* const d = channel();
    std::lock_guard<std::mutex> lock(d->mutex);
    // The same course payload that startSession sends; only the request type differs.
    std::string detail = base64_Sencode(WebVotingPayloads::courseDetail(course));
    ws::_ns__EndSessionMAC request;
    request.pVarInstEmail = &email;
    request.pVarInstPwd = &password;
    request.pVarCourseDtl = &detail;
    ws::_ns__EndSessionMACResponse response;
    std::string text;
    if (!d->run([&] { return d->proxy->EndSessionMAC(d->endpointOrFixed(), nullptr, &request, response); },
                response, &ws::_ns__EndSessionMACResponse::EndSessionMACResult, text))
        return std::string();
    return base64_decode(text);
}

std::string ProtocolWebClickerMobivoxTest::startPolling(IVoteSessionMutators* poll, const int& baseId,
                                                        SessionsParameters* parameters)
{
    // With null parameters the payload keeps the defaults of PollStart and the request is still
    // sent.
    WebVotingPayloads::PollStart values;
    if (parameters) {
        values.sessionId = parameters->webSessionId;
        values.questionName = parameters->questionName;
        values.sessionPoints = parameters->sessionPoints;
        values.partReq = parameters->partReq;
        values.perfPoints = parameters->perfPoints;
        values.correctPoints = parameters->correctPoints;
        values.partPoints = parameters->partPoints;
        values.capPoints = parameters->capPoints;
        values.timerMode = parameters->timerMode;
        values.timerSeconds = parameters->timerValue;
        values.anonymous = parameters->anonymous;
        values.voteMode = parameters->voteMode;
    }
    // -1 stands for no poll object. This is looked up before the channel is locked, so the lock
    // covers only encoding and the exchange.
    values.questionIndex = poll ? poll->getBaseQuestionNumber(baseId) : -1;

    Impl* const d = channel();
    std::lock_guard<std::mutex> lock(d->mutex);
    std::string detail = base64_Sencode(WebVotingPayloads::pollStart(values));
    ws::_ns__StartPollingMAC request;
    request.pVarCourseDtl = &detail;
    ws::_ns__StartPollingMACResponse response;
    std::string text;
    if (!d->run([&] { return d->proxy->StartPollingMAC(d->endpointOrFixed(), nullptr, &request, response); },
                response, &ws::_ns__StartPollingMACResponse::StartPollingMACResult, text))
        return std::string();
    return base64_decode(text);
}

std::string ProtocolWebClickerMobivoxTest::stopPolling(SessionsParameters* parameters)
{
    // Null parameters give an empty session id and question 0, and the request is still sent. The
    // question number must not be negative, as the cast to unsigned would turn it into a huge
    // value.
    const QString sessionId = parameters ? parameters->webSessionId : QString();
    const unsigned int question = parameters ? static_cast<unsigned int>(parameters->questionNumber) : 0u;

    Impl* const d = channel();
    std::lock_guard<std::mutex> lock(d->mutex);
    std::string detail = base64_Sencode(WebVotingPayloads::pollStop(sessionId, question));
    ws::_ns__EndPollingMAC request;
    request.pVarCourseDtl = &detail;
    ws::_ns__EndPollingMACResponse response;
    std::string text;
    if (!d->run([&] { return d->proxy->EndPollingMAC(d->endpointOrFixed(), nullptr, &request, response); },
                response, &ws::_ns__EndPollingMACResponse::EndPollingMACResult, text))
        return std::string();
    return base64_decode(text);
}

// An empty string also stands for failure here, so a caller that polls cannot tell a lost exchange
// from an empty reply by the return value alone.
std::string ProtocolWebClickerMobivoxTest::fetchVotes(const std::string& sessionId, std::string& email,
                                                      std::string& password)
{
    Impl* const d = channel();
    std::lock_guard<std::mutex> lock(d->mutex);
    std::string session = base64_Sencode(sessionId);
    ws::_ns__FetchVotesMAC request;
    request.pVarInstEmail = &email;
    request.pVarInstPwd = &password;
    request.pVarSessionId = &session;
    ws::_ns__FetchVotesMACResponse response;
    std::string text;
    if (!d->run([&] { return d->proxy->FetchVotesMAC(d->endpointOrFixed(), nullptr, &request, response); },
                response, &ws::_ns__FetchVotesMACResponse::FetchVotesMACResult, text))
        return std::string();
    return base64_decode(text);
}

std::string ProtocolWebClickerMobivoxTest::registerInstructorMAC(RegisterInstrParameters* registration,
                                                                 std::string& email, std::string& password)
{
    // Works on a copy, so the caller's object is not read during the exchange; null gives a
    // default registration.
    const RegisterInstrParameters values = registration ? *registration : RegisterInstrParameters();

    Impl* const d = channel();
    std::lock_guard<std::mutex> lock(d->mutex);
    std::string detail = base64_Sencode(WebVotingPayloads::registration(values));
    ws::_ns__RegisterInstructorMAC request;
    request.pVarCourseDtl = &detail;
    request.pVarInstEmail = &email;
    request.pVarInstPwd = &password;
    ws::_ns__RegisterInstructorMACResponse response;
    std::string text;
    if (!d->run([&] { return d->proxy->RegisterInstructorMAC(d->endpointOrFixed(), nullptr, &request, response); },
                response, &ws::_ns__RegisterInstructorMACResponse::RegisterInstructorMACResult, text))
        return std::string();
    return base64_decode(text);
}

std::string ProtocolWebClickerMobivoxTest::deleteCourse(std::string& courseName, std::string& email,
                                                        std::string& password, bool& success)
{
    Impl* const d = channel();
    std::lock_guard<std::mutex> lock(d->mutex);
    std::string name = base64_Sencode(courseName);
    ws::_ns__DelCourseSrvMAC request;
    request.pVarInstEmail = &email;
    request.pVarPassword = &password;
    request.pVarCourseName = &name;
    ws::_ns__DelCourseSrvMACResponse response;
    std::string text;
    // success reports that a reply with a result element arrived. What the service says about the
    // deletion is in the returned text, which is not interpreted here.
    success = d->run([&] { return d->proxy->DelCourseSrvMAC(d->endpointOrFixed(), nullptr, &request, response); },
                     response, &ws::_ns__DelCourseSrvMACResponse::DelCourseSrvMACResult, text);
    return success ? base64_decode(text) : std::string();
}

std::string ProtocolWebClickerMobivoxTest::renameCourse(std::string& oldName, std::string& newName,
                                                        std::string& email, std::string& password, bool& success)
{
    Impl* const d = channel();
    std::lock_guard<std::mutex> lock(d->mutex);
    std::string current = base64_Sencode(oldName);
    std::string renamed = base64_Sencode(newName);
    ws::_ns__RenCourseSrvMAC request;
    request.pVarInstEmail = &email;
    // Deleting and renaming use pVarPassword for the password, where the other requests with
    // credentials use pVarInstPwd.
    request.pVarPassword = &password;
    request.pVarCourseName = &current;
    request.pVarCourseNewName = &renamed;
    ws::_ns__RenCourseSrvMACResponse response;
    std::string text;
    // As in deleteCourse, success covers the exchange alone, and a failure returns an empty text.
    success = d->run([&] { return d->proxy->RenCourseSrvMAC(d->endpointOrFixed(), nullptr, &request, response); },
                     response, &ws::_ns__RenCourseSrvMACResponse::RenCourseSrvMACResult, text);
    return success ? base64_decode(text) : std::string();
}

std::string ProtocolWebClickerMobivoxTest::sendCorrectAnswer(const std::string& answer, const std::string& sessionId,
                                                             const int& questionNumber)
{
    Impl* const d = channel();
    std::lock_guard<std::mutex> lock(d->mutex);
    std::string session = base64_Sencode(sessionId);
    std::string encodedAnswer = base64_Sencode(answer);
    ws::_ns__SetAnswerSrv request;
    request.pVarSessionID = &session;
    request.pVarAnswer = &encodedAnswer;
    // Sent as a plain number, unlike the two base64 texts. This request has no email or password
    // fields; only the HTTP Basic login set in run goes with it.
    request.pVarQuestionNumber = questionNumber;
    ws::_ns__SetAnswerSrvResponse response;
    std::string text;
    if (!d->run([&] { return d->proxy->SetAnswerSrv(d->endpointOrFixed(), nullptr, &request, response); },
                response, &ws::_ns__SetAnswerSrvResponse::SetAnswerSrvResult, text))
        return std::string();
    return base64_decode(text);
}
