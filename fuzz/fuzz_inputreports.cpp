// Feeds bytes to the USB base's input-report parser as a run of received
// reports: each report is a length byte followed by that many bytes (cut at
// the end of the input), so sequences of reports are explored as well.

#include "base/basemanagement.h"
#include "base/inputreportsparser.h"
#include "base/rawdataelement.h"
#include "session/ivoteelement.h"
#include "session/ivotesessionmutators.h"

#include <QtGlobal>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// Takes the votes and forgets them; losses are only counted.
class DiscardingPoll : public IVoteSessionMutators
{
public:
    DiscardingPoll() : IVoteSessionMutators(1, IVoteConstants::MultipleChoice, nullptr) {}
    void addVote(IVoteElement *vote) override
    {
        volatile std::size_t sink = vote->getClickerID().size() + vote->getVoteAnswer().size();
        (void)sink;
        delete vote;
    }
    void aVoteIsLostSlot() override {}
    void aReportIsLostSlot() override {}
    void registerUsage() override {}
    void unregisterUsage() override {}
    TotalAnswers *ptrTotalAnswers() override { return nullptr; }
};

void quiet(QtMsgType, const QMessageLogContext &, const QString &) {}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool installed = (qInstallMessageHandler(quiet), true);
    (void)installed;

    BaseManagement management(nullptr);
    DiscardingPoll poll;
    InputReportsParser parser(nullptr, nullptr, nullptr, &management, nullptr);
    parser.setInstructorRemoteId("A1B2C3D0");
    parser.setVoteSession(&poll);

    std::size_t position = 0;
    while (position < size) {
        const std::size_t length = std::min<std::size_t>(data[position], size - position - 1);
        ++position;
        // An element of exactly the received size, as a short read would give.
        RawDataElement element;
        element.setRawData(data + position, std::uint32_t(length), nullptr);
        parser.handleReport(InputReport::fromElement(element));
        position += length;
    }
    return 0;
}
