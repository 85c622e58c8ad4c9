// Feeds arbitrary bytes, as the reply of every web voting service call, to
// the web base's readers of those replies (courses, instructor, schools,
// registrations, session id).
#include "fuzzsupport.h"
#include "webvoting/iwebclickerapi.h"
#include "webvoting/tallyvoxwebbase.h"
#include "xmlinputsize.h"

#include <cstddef>
#include <cstdint>

namespace {

// Stands in for the web service: every call that returns text hands back the same stored reply,
// and both pings succeed, so the input is the only thing that varies between runs.
class ReplyingApi : public IWebClickerAPI
{
public:
    std::string reply;
    bool pingWS() override { return true; }
    bool pingDB() override { return true; }
    std::string getRegisteredForWebClickerId(const QString &) override { return reply; }
    std::string GetUnivMAC(const std::string &) override { return reply; }
    std::string fetchCourseList() override { return reply; }
    std::string startSession(WebServerCourse) override { return reply; }
    std::string closeSession(WebServerCourse) override { return reply; }
    std::string startPolling(IVoteSessionMutators *, const int &, SessionsParameters *) override { return reply; }
    std::string stopPolling(SessionsParameters *) override { return reply; }
    std::string FetchVotes(const std::string &) override { return reply; }
    std::string registerInstructorMAC(RegisterInstrParameters *) override { return reply; }
    std::string deleteCourse(std::string &, bool &success) override
    {
        // The outcome is reported apart from the text, so the caller sees a success whatever the
        // reply holds.
        success = true;
        return reply;
    }
    std::string renameCourse(std::string &, std::string &, bool &success) override
    {
        success = true;
        return reply;
    }
    std::string sendCorrectAnswer(const std::string &, const std::string &, const int &) override { return reply; }
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    raiseXmlInputLimit(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (quietWorkingFolder().isEmpty())
        return 0;
    // The base keeps working with this one object, so it is declared first: statics are destroyed
    // in reverse order, and the base goes before it.
    static ReplyingApi api;
    static TallyvoxWebBase base(nullptr, &api, nullptr, nullptr);
    // Assigned by length, so zero bytes in the input stay in the reply instead of ending it.
    api.reply.assign(reinterpret_cast<const char *>(data), size);

    QStringList details;
    base.askCourseList(QStringLiteral("Chem"), details, true);
    base.askOneCourseInfo(QStringLiteral("Chem"), details, true);
    base.askInstrDetails();
    base.askUnivList(QStringLiteral("12345"), nullptr);
    base.RegisterInstructor(QStringLiteral("Chem"));
    QString id, last, first, middle;
    // The two overloads are both called: this one with empty strings for the ID and names, the
    // next with fixed ones.
    base.getRegisteredForWebClickerId(QStringLiteral("W1"), id, last, first, middle, nullptr);
    base.getRegisteredForWebClickerId(QStringLiteral("W1"), QStringLiteral("1"), QStringLiteral("Doe"),
                                      QStringLiteral("Ann"), QString(), nullptr);
    // Opened and closed within one run, as the base is kept for the next input.
    base.openSession(QStringLiteral("Chem"));
    base.closeSession();
    return 0;
}
