/*
 * Reads and writes the PCEPI section of the module's parameter file. Header keys (NOME, CPF, TIPO,
 * CAMINHO, UNIDADE) map to SagresHeader, and transfer keys map to TransferParams. Each field goes
 * through value() or setValue() on the same section.
 */
#include "app/settings.h"

#include "app/paths.h"

namespace mirax {

namespace {
const QString section = QStringLiteral("PCEPI");
}

// The folder is joined to fileName() with no separator added, so dataFolder must already end with
// one.
MiraxParam::MiraxParam(const QString &dataFolder)
    : m_ini(dataFolder + fileName())
{
}

// Uses the folder that CaminhoSistema gives for "D".
MiraxParam MiraxParam::ofInstallation()
{
    return MiraxParam(CaminhoSistema(QStringLiteral("D")));
}

QString MiraxParam::value(const QString &key) const
{
    return m_ini.readString(section, key);
}

bool MiraxParam::setValue(const QString &key, const QString &value) const
{
    return m_ini.writeString(section, key, value);
}

SagresHeader MiraxParam::readHeader() const
{
    SagresHeader h;
    h.nome = value(QStringLiteral("NOME"));
    h.cpf = value(QStringLiteral("CPF"));
    h.tipo = value(QStringLiteral("TIPO"));
    h.caminho = value(QStringLiteral("CAMINHO"));
    h.unidade = value(QStringLiteral("UNIDADE"));
    return h;
}

bool MiraxParam::writeHeader(const SagresHeader &h) const
{
    // Every key is tried even when one fails, so a partial save keeps as much as it can.
    bool ok = setValue(QStringLiteral("NOME"), h.nome);
    // setValue comes before `&& ok` so it is always called. Written as `ok && setValue(...)`, a
    // failed NOME would skip every later key.
    ok = setValue(QStringLiteral("CPF"), h.cpf) && ok;
    ok = setValue(QStringLiteral("TIPO"), h.tipo) && ok;
    ok = setValue(QStringLiteral("CAMINHO"), h.caminho) && ok;
    ok = setValue(QStringLiteral("UNIDADE"), h.unidade) && ok;
    return ok;
}

TransferParams MiraxParam::readTransfer() const
{
    TransferParams t;
    t.enteTrans = value(QStringLiteral("ENTE_TRANS"));
    t.camRecExtra = value(QStringLiteral("CAM_REC_EXTRA"));
    t.camDepExtra = value(QStringLiteral("CAM_DEP_EXTRA"));
    t.licitacao = value(QStringLiteral("LICITACAO"));
    return t;
}

// Keys are written the same way as in writeHeader. LICITACAO is stored exactly as given; the
// transfer dialog passes "1" or "0".
bool MiraxParam::writeTransfer(const TransferParams &t) const
{
    bool ok = setValue(QStringLiteral("ENTE_TRANS"), t.enteTrans);
    ok = setValue(QStringLiteral("CAM_REC_EXTRA"), t.camRecExtra) && ok;
    ok = setValue(QStringLiteral("CAM_DEP_EXTRA"), t.camDepExtra) && ok;
    ok = setValue(QStringLiteral("LICITACAO"), t.licitacao) && ok;
    return ok;
}

} // namespace mirax
