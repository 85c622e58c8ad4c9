/*
 * Runs one io_context until stop() is called or an error or exception ends it.
 */
#include "base/eventloop.h"

#include <boost/system/system_error.hpp>

EventLoop::EventLoop()
    : m_work(std::make_shared<WorkGuard>(boost::asio::make_work_guard(m_service)))
{
}

EventLoop::~EventLoop()
{
    m_work.reset();
}

void EventLoop::run()
{
    boost::system::error_code error;
    m_service.run(error);
    if (error)
        throw boost::system::system_error(error);
}

void EventLoop::stop()
{
    // The context stays stopped: without a restart(), a later run() returns at once.
    m_service.stop();
}
