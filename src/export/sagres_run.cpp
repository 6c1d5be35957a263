#include "export/sagres_run.h"

namespace mirax::sagres {

SagresRun::SagresRun(db::Connection &connection, Messenger &messenger, RunObserver *observer,
                     FileTable table)
    : m_connection(connection)
    , m_messenger(messenger)
    , m_observer(observer ? observer : &m_nullObserver)
    , m_table(std::move(table))
{
}

SagresRun::~SagresRun() = default;

RunResult SagresRun::run(const RunInput &input)
{
    return {};
}

} // namespace mirax::sagres
