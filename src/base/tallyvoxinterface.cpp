/*
 * Keeps what the kinds of base have in common: a kind fixed at construction and an id assigned
 * later.
 */
#include "base/tallyvoxinterface.h"

TallyvoxInterface::TallyvoxInterface(BaseKind kind, QObject *parent)
    : QObject(parent), m_kind(kind)
{
}

TallyvoxInterface::~TallyvoxInterface() = default;

BaseKind TallyvoxInterface::getBaseKind() const
{
    return m_kind;
}

int TallyvoxInterface::getId() const
{
    return m_id;
}

void TallyvoxInterface::setId(const unsigned &id)
{
    m_id = int(id);
}
