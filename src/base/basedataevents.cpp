/*
 * Signals under the inherited mutex; with no thread waiting, the signal is lost.
 */
#include "base/basedataevents.h"

void BaseDataEvents::inputReportReceived()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_condition.notify_one();
}
