// The code-list reader over any bytes: a packet the court publishes or a file a user copied
// by mistake must give rows or a message, never a crash. A packet that reads also reads the
// same after our writer has written its rows.
#include "mapping/code_list.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const mirax::CodeListPacket packet = mirax::readCodeListPacket(bytes);
    if (!packet.ok) {
        if (packet.error.isEmpty())
            std::abort(); // a refusal always says why
        return 0;
    }
    const mirax::CodeListPacket again
        = mirax::readCodeListPacket(mirax::codeListPacketBytes(packet.rows));
    if (!again.ok || again.rows != packet.rows)
        std::abort();
    return 0;
}
