#pragma once

#include "base/ihid.h"
#include "base/iusbspecifications.h"
#include "base/writerbaseloop.h"

// The table of the base's commands, looked up by type and value. Immutable
// after construction, so lookups need no lock.
class ISpecificationCollection
{
public:
    ISpecificationCollection(IHID *transport, WriterBaseLoop *writer)
        : m_transport(transport), m_writer(writer)
    {
    }
    virtual ~ISpecificationCollection() = default;

    // Null when the table has no such command.
    virtual IUSBSpecifications *Command(int type, int value) = 0;

    IHID *transport() const { return m_transport; }
    WriterBaseLoop *writer() const { return m_writer; }

protected:
    IHID *m_transport;        // not owned
    WriterBaseLoop *m_writer; // not owned
};
